/*
 * Applies a list of writes to one profile file and tells whether they were saved. WriteAndCommit
 * hands each write, in list order, to the Write overload for its type, then commits once.
 * LastSaveError has to be called straight after a failed commit, since later calls can replace the
 * code it returns.
 */
#include "tests/platform/profile/profile_writes.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#endif

using tremolo::platform::ProfileWriter;

namespace {

void Write(ProfileWriter& writer, const StringWrite& write) {
    writer.WriteString(write.section, write.key, write.text);
}

void Write(ProfileWriter& writer, const StructWrite& write) {
    writer.WriteStruct(write.section, write.key, write.bytes.data(), uint32_t(write.bytes.size()));
}

void Write(ProfileWriter& writer, const NullStructWrite& write) {
    writer.WriteStruct(write.section, write.key, nullptr, write.count);
}

}  // namespace

bool WriteAndCommit(const std::u16string& fileName, const std::vector<ProfileWrite>& writes) {
    ProfileWriter writer(fileName.c_str());
    for (const ProfileWrite& write : writes) std::visit([&](const auto& w) { Write(writer, w); }, write);
    return writer.Commit();
}

#ifdef _WIN32
unsigned long LastSaveError() { return GetLastError(); }
const unsigned long kNameNotHeld = ERROR_NO_UNICODE_TRANSLATION;
#else
unsigned long LastSaveError() { return static_cast<unsigned long>(errno); }
// The extern declaration in the header gives this constant external linkage, which a
// namespace-scope const lacks by default.
const unsigned long kNameNotHeld = EILSEQ;
#endif
