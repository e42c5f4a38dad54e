// What the social lists' row tests share: a started SDK whose bundle holds the rows' pictures
// and the social texts, a screen to draw rows on, the row gallery's pages drawn one under
// another into the build tree's "social_screenshots" folder, and small helpers for taps,
// index paths and pictures. Header only: the tests that use it link the demo content.
#pragma once

#include "content/BundleBuilder.h"
#include "content/demo/SocialPictures.h"
#include "content/demo/SocialPopupPictures.h"
#include "content/demo/SocialRowPictures.h"
#include "content/demo/SocialTexts.h"
#include "platform/graphics/Bitmap.h"
#include "platform/ui/Button.h"
#include "platform/ui/TableViewCell.h"
#include "support/BuildPaths.h"
#include "support/HeldPictures.h"
#include "support/RowGallery.h"
#include "support/SdkStartup.h"
#include "support/SocialTexts.h"
#include "support/UiScreen.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace testsupport {

class SocialRowStage {
public:
    using Writer = void (*)(content::BundleBuilder&);

    // The shared pictures, the rows', the popups' (the close mark) and the texts, then more.
    explicit SocialRowStage(std::initializer_list<Writer> more = {}) {
        content::BundleBuilder bundle(demoSourcesFolder(), sdk.folders.bundle().path());
        content::demo::social::writeSocialPictures(bundle);
        content::demo::social::writeSocialRowPictures(bundle);
        content::demo::social::writeSocialPopupPictures(bundle);
        content::demo::social::writeSocialTexts(bundle);
        for (Writer write : more)
            write(bundle);
        EXPECT_TRUE(bundle.errors().empty());
        sdk.start();
        // A table read by an earlier test in this process must not stand in for these texts.
        SocialTexts::reload();
    }

    // Each page's rows one under another, drawn into "<stem>N.png" (N from 1), with nothing
    // shown that is not really drawn.
    template <typename Row>
    void drawPages(std::vector<std::vector<std::shared_ptr<Row>>> const& pages,
                   std::string const& stem) {
        RowPages views;
        for (std::vector<std::shared_ptr<Row>> const& page : pages)
            views.emplace_back(page.begin(), page.end());
        drawRowPages(screen, views, stem);
    }

    SdkStartup sdk;
    UiScreen screen{false};
};

// "section/row", or "none" for a row not handed out.
inline std::string indexPathText(std::optional<platform::ui::IndexPath> const& at) {
    return at ? std::to_string(at->section) + "/" + std::to_string(at->row) : "none";
}

inline void tap(platform::ui::Button& button) {
    button.sendActions(platform::ui::ControlEvent::TouchUpInside);
}

// Both there, with the same pixels.
inline bool samePicture(std::shared_ptr<platform::Bitmap const> const& a,
                        std::shared_ptr<platform::Bitmap const> const& b) {
    return a && b && a->width == b->width && a->height == b->height && a->pixels == b->pixels;
}

}  // namespace testsupport
