#include "host/host_messages.h"

#include <fcntl.h>
#include <unistd.h>

std::FILE* HostMessages() {
    static std::FILE* const messages = [] {
        const int own = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
        std::FILE* file = own >= 0 ? fdopen(own, "w") : nullptr;
        if (file == nullptr) return stderr;
        std::setvbuf(file, nullptr, _IONBF, 0);
        return file;
    }();
    return messages;
}

LibraryMessagesSilenced::LibraryMessagesSilenced() {
    HostMessages();  // kept before the descriptor is diverted
    std::fflush(stderr);
    const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (null < 0) return;  // the notes then show; nothing is lost
    saved_ = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0);
    if (saved_ >= 0) dup2(null, STDERR_FILENO);
    close(null);
}

LibraryMessagesSilenced::~LibraryMessagesSilenced() {
    if (saved_ < 0) return;
    std::fflush(stderr);
    dup2(saved_, STDERR_FILENO);
    close(saved_);
}
