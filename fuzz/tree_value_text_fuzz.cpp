// The typed readers of tree values on any text: integer, number and hex
// texts read without going past a buffer, and every value written reads
// back. Input: a 16-bit signed byte limit, a name length, then UTF-16 units
// for the value's name and its text.
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <string>

#include "fuzz/require.h"
#include "number_text/value_text.h"
#include "xmltree/value_forms.h"
#include "xmltree/xml_tree.h"

namespace {

// The same letters, A-Z and a-z swapped: names that must find each other.
std::u16string SwappedCase(std::u16string_view name) {
    std::u16string swapped(name);
    for (char16_t& c : swapped) {
        if (c >= u'a' && c <= u'z') c = char16_t(c - u'a' + u'A');
        else if (c >= u'A' && c <= u'Z') c = char16_t(c - u'A' + u'a');
    }
    return swapped;
}

// The C library's reading of the text as far as the readers see it: up to
// the first terminator, the host runtime's white space as a space and its
// other digits as ASCII's, other units than ASCII ending any number.
std::string NarrowedText(const WideString& text) {
    std::string narrowed;
    for (const char16_t* c = text.Text(); *c != 0; ++c) {
        const int digit = DecimalDigitValue(*c);
        narrowed.push_back(IsWideSpace(*c) ? ' ' : digit >= 0 ? char('0' + digit) : *c < 0x80 ? char(*c) : '?');
    }
    return narrowed;
}

void CheckInt(enXml& node, const WideString& name, const WideString& text) {
    int32_t value = 0;
    Require(node.GetValueInt(name, &value));
    const std::string narrowed = NarrowedText(text);
    errno = 0;
    const long long expected = std::strtoll(narrowed.c_str(), nullptr, 10);
    if (errno != ERANGE) Require(value == int32_t(uint32_t(uint64_t(expected))));  // wrapping modulo 2^32

    enXml* copy = node.CreateChild(u"copy");
    copy->SetValueInt(u"Value", value);
    int32_t again = value ^ 1;
    Require(copy->GetValueInt(u"value", &again) && again == value);
    WideString written;
    Require(copy->GetValueString(u"Value", written) && written.View() == FormatInt(value));
}

// A written number comes back as the number nearest its six-digit text:
// the same text again, and close to what was written.
template <typename Number>
void CheckNumberReadsBack(enXml& node, Number value, double tolerance) {
    if (!std::isfinite(value)) return;  // their texts are no numbers to the reader
    enXml* copy = node.CreateChild(u"copy");
    Number again = 0;
    if constexpr (std::is_same_v<Number, float>) {
        copy->SetValueFloat(u"Value", value);
        Require(copy->GetValueFloat(u"Value", &again));
    } else {
        copy->SetValueDouble(u"Value", value);
        Require(copy->GetValueDouble(u"Value", &again));
    }
    Require(FormatDouble(again) == FormatDouble(value));
    Require(std::fabs(double(again) - double(value)) <= tolerance * std::fabs(double(value)) +
                                                          double(std::numeric_limits<Number>::denorm_min()));
}

void CheckNumbers(enXml& node, const WideString& name, const WideString& text) {
    double number = 1.0;
    Require(node.GetValueDouble(name, &number));
    Require(number == ParseWideDouble(text.Text()) && !std::isnan(number));
    float narrow = 1.0f;
    Require(node.GetValueFloat(name, &narrow));
    Require(narrow == static_cast<float>(number) || (std::isnan(narrow) && std::isnan(number)));
    CheckNumberReadsBack(node, number, 5.000001e-6);
    CheckNumberReadsBack(node, narrow, 5.1e-6);
}

bool IsUpperHex(char16_t c) { return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F'); }

void CheckBytes(enXml& node, const WideString& name, const WideString& text, int32_t maxCount) {
    // Exactly maxCount bytes, so that the sanitizer sees a byte too far.
    const std::size_t room = maxCount > 0 ? std::size_t(maxCount) : 0;
    const auto bytes = std::make_unique<uint8_t[]>(room);
    const int32_t stored = node.GetValueBytes(name, bytes.get(), maxCount);
    Require(stored >= 0 && std::size_t(stored) <= room && std::size_t(stored) <= text.length / 2);
    Require(stored == int32_t(std::min(room, text.length / 2)));

    enXml* copy = node.CreateChild(u"copy");
    copy->SetValueBytes(u"Value", bytes.get(), stored);
    WideString written;
    Require(copy->GetValueString(u"Value", written) && written.length == 2 * std::size_t(stored));
    for (std::size_t i = 0; i < written.length; ++i) {
        Require(IsUpperHex(written.Text()[i]));
        if (IsUpperHex(text.Text()[i])) Require(written.Text()[i] == text.Text()[i]);
    }
    const auto again = std::make_unique<uint8_t[]>(std::size_t(stored));
    Require(copy->GetValueBytes(u"Value", again.get(), stored) == stored);
    Require(stored == 0 || std::memcmp(again.get(), bytes.get(), std::size_t(stored)) == 0);
}

struct DestroyTree {
    void operator()(enXml* node) const { DestroyNode(&node->node); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 3) return 0;
    int16_t maxCount;
    std::memcpy(&maxCount, data, 2);
    std::u16string units((size - 3) / 2, u'\0');
    std::memcpy(units.data(), data + 3, units.size() * 2);
    const std::size_t nameLength = std::min<std::size_t>(data[2] % 12, units.size());
    const WideString name(std::u16string_view(units).substr(0, nameLength));
    const WideString text(std::u16string_view(units).substr(nameLength));

    const std::unique_ptr<enXml, DestroyTree> node(enXml::Create());
    node->SetValueString(name, text);
    WideString read;
    Require(node->GetValueString(WideString(SwappedCase(name.View())), read) && read.View() == text.View());

    // The checks append children of their own; FindChild keeps finding the
    // first child of the name, which holds the text.
    CheckInt(*node, name, text);
    CheckNumbers(*node, name, text);
    CheckBytes(*node, name, text, maxCount);
    return 0;
}
