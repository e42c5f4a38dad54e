// A label with a thin line under its text, where centred text would stand: the screens' text
// links (log out, remove, block, report, the legal documents, the account screens' links).
#pragma once

#include "platform/ui/Label.h"

class UnderlinedLabel : public platform::ui::Label {
public:
    using Label::Label;
    char const* kind() const override { return "UnderlinedLabel"; }

protected:
    void drawContent(cairo_t* cr, platform::ui::Size size) override;
};
