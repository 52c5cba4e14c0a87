// Typed values on the attributes of an element and on the "Value"
// attributes of its children.

#include "xmltree/xml_tree.h"

#include <algorithm>
#include <span>

#include "number_text/value_text.h"
#include "xmltree/value_forms.h"

namespace {

const WideString& ValueAttributeName() {
    static const WideString name(u"Value");
    return name;
}

template <typename Convert>
bool ReadAttributeText(const enXml& element, const WideString& attributeName, Convert&& convert) {
    const XmlAttribute* attribute = element.FindAttribute(attributeName);
    if (attribute == nullptr) return false;
    convert(attribute->value);
    return true;
}

// The attribute reader `read` on the value's child; the reader's "missing"
// result (false or 0) when there is no such child.
template <typename Result, typename... Parameters, typename... Arguments>
Result ReadChildValue(const enXml& node, const WideString& valueName,
                      Result (enXml::*read)(const WideString&, Parameters...) const, Arguments&&... arguments) {
    const enXml* child = node.FindChild(valueName);
    return child == nullptr ? Result{} : (child->*read)(ValueAttributeName(), arguments...);
}

// The "%g" text; a float comes in widened to its double, which is exact.
WideString NumberText(double value) { return WideString(FormatDouble(value)); }

}  // namespace

bool enXml::GetAttributeInt(const WideString& attributeName, int32_t* value) const {
    return ReadAttributeText(*this, attributeName, [&](const WideString& text) { *value = ParseDecimalInt(text.Text()); });
}

bool enXml::GetAttributeFloat(const WideString& attributeName, float* value) const {
    return ReadAttributeText(*this, attributeName,
                             [&](const WideString& text) { *value = static_cast<float>(ParseWideDouble(text.Text())); });
}

bool enXml::GetAttributeDouble(const WideString& attributeName, double* value) const {
    return ReadAttributeText(*this, attributeName, [&](const WideString& text) { *value = ParseWideDouble(text.Text()); });
}

int32_t enXml::GetAttributeBytes(const WideString& attributeName, uint8_t* bytes, int32_t maxCount) const {
    // No room is no bytes stored, whatever the sign of maxCount.
    if (bytes == nullptr || maxCount <= 0) return 0;
    std::size_t stored = 0;
    ReadAttributeText(*this, attributeName, [&](const WideString& text) {
        stored = DecodeHex(text.View(), std::span(bytes, static_cast<std::size_t>(maxCount)));
    });
    return static_cast<int32_t>(stored);
}

void enXml::SetAttributeInt(const WideString& attributeName, int32_t value) {
    SetAttribute(attributeName, WideString(FormatInt(value)));
}

void enXml::SetAttributeFloat(const WideString& attributeName, float value) {
    SetAttribute(attributeName, NumberText(value));
}

// The host's "%Lg" formats a long double that is the 64-bit double itself,
// so its text is the "%g" text of the value. Our long double is wider, but
// widening the double is exact and six digits of the same value are the
// same digits: no long double is needed, and both targets write one text.
void enXml::SetAttributeDouble(const WideString& attributeName, double value) {
    SetAttribute(attributeName, NumberText(value));
}

void enXml::SetAttributeBytes(const WideString& attributeName, const uint8_t* bytes, int32_t count) {
    const std::size_t byteCount = bytes == nullptr ? 0 : static_cast<std::size_t>(std::max(count, 0));
    WideString text;
    text.Resize(2 * byteCount);
    EncodeHex(std::span(bytes, byteCount), text.Data());
    SetAttribute(attributeName, text);
}

enXml& enXml::ValueChild(const WideString& valueName) {
    enXml* child = FindChild(valueName);
    return child != nullptr ? *child : *CreateChild(valueName);
}

bool enXml::GetValueString(const WideString& valueName, WideString& text) const {
    return ReadChildValue(*this, valueName, &enXml::GetAttribute, text);
}

int32_t enXml::GetValueBytes(const WideString& valueName, uint8_t* bytes, int32_t maxCount) const {
    return ReadChildValue(*this, valueName, &enXml::GetAttributeBytes, bytes, maxCount);
}

bool enXml::GetValueFloat(const WideString& valueName, float* value) const {
    return ReadChildValue(*this, valueName, &enXml::GetAttributeFloat, value);
}

bool enXml::GetValueDouble(const WideString& valueName, double* value) const {
    return ReadChildValue(*this, valueName, &enXml::GetAttributeDouble, value);
}

bool enXml::GetValueInt(const WideString& valueName, int32_t* value) const {
    return ReadChildValue(*this, valueName, &enXml::GetAttributeInt, value);
}

void enXml::SetValueString(const WideString& valueName, const WideString& text) {
    ValueChild(valueName).SetAttribute(ValueAttributeName(), text);
}

void enXml::SetValueBytes(const WideString& valueName, const uint8_t* bytes, int32_t count) {
    ValueChild(valueName).SetAttributeBytes(ValueAttributeName(), bytes, count);
}

void enXml::SetValueFloat(const WideString& valueName, float value) {
    ValueChild(valueName).SetAttributeFloat(ValueAttributeName(), value);
}

void enXml::SetValueDouble(const WideString& valueName, double value) {
    ValueChild(valueName).SetAttributeDouble(ValueAttributeName(), value);
}

void enXml::SetValueInt(const WideString& valueName, int32_t value) {
    ValueChild(valueName).SetAttributeInt(ValueAttributeName(), value);
}
