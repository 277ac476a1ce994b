#pragma once
// Text components that show a key's text in the current language and show
// it again at every change: plain, with a prefix, with a suffix, or as a
// rich-text link. A key the table lacks leaves the authored text as it is.
// (Most labels are keyed directly with Text::SetKey; these are for texts
// built around the looked-up one.)
#include <string>

#include "platform/core/Component.h"
#include "platform/ui/Text.h"

namespace gp {

class LocalizedText : public Component {
public:
    std::string _key;
    std::string _localizedText;  // the last text looked up; "" when the key was missing
    Ref<Text> _text;             // the element; this object's Text when unset

    void Start() override;
    void Refresh();

protected:
    virtual std::string Decorate(const std::string& text) const { return text; }
};

class LocalizedTextPrefix : public LocalizedText {
public:
    std::string _prefix;

protected:
    std::string Decorate(const std::string& text) const override { return _prefix + text; }
};

class LocalizedTextSuffix : public LocalizedText {
public:
    std::string _suffix;

protected:
    std::string Decorate(const std::string& text) const override { return text + _suffix; }
};

class LocalizedHyperlink : public LocalizedText {
public:
    std::string _link;

protected:
    std::string Decorate(const std::string& text) const override {
        return "<link=\"" + _link + "\">" + text + "</link>";
    }
};

}  // namespace gp
