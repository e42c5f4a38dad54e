// Every label of every screen measured against its box, in each of the demo's languages: the
// menu's title, ribbons and intro, each screen the menu opens, every tutorial popup, and the
// play screen's pause menu with its own screens. A label must stay on the screen and inside the
// panel or ribbon it stands on, lie wholly on a button or picture it touches or not touch it at
// all, overlap no other label, and break no word across lines.
#include "UIWindows/PopupBox.h"
#include "UIWindows/WindowStore.h"
#include "game/LevelData.h"
#include "game/SceneMenu.h"
#include "game/ui/GameScreen.h"
#include "game/ui/GameUI.h"
#include "microedition/iphone/GraphicsIPhoneCG.h"
#include "support/DrawnLayout.h"
#include "support/MenuEngine.h"
#include "support/PlayScreenStage.h"
#include "text/StringConstants.h"
#include "text/TextManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace {

using layout::Box;
using layout::DrawnQuad;
using layout::DrawnText;
using S = StringConstants;

constexpr Box SCREEN = {0, 0, 1024, 768};
// The window frame's nine pieces, drawn together for each panel; the rim and ring take the
// frame's outer 4 pixels.
constexpr int FRAME_FIRST = 137;
constexpr int FRAME_LAST = 145;
constexpr int FRAME_RIM = 4;
// Quads with a picture of their own (buttons, arrows, logos, badges, stars, knobs): a label on
// one lies wholly on it.
constexpr int SOLID_QUADS[] = {44,  90,  91,  92,  93,  94,  111, 124, 125, 126, 127,
                               129, 130, 131, 132, 136, 147, 148, 149, 150, 151, 152,
                               153, 154, 162, 163, 164, 166, 167, 168, 169};
// The ribbons' strips and highlights (two halves each), in full and split screen.
struct Ribbon {
    int meshes[4];
};
constexpr Ribbon RIBBONS[] = {
    {{170, 171, 178, 179}}, {{172, 173, 180, 181}}, {{174, 175, 182, 183}}, {{176, 177, 184, 185}},
    {{186, 187, 194, 195}}, {{188, 189, 196, 197}}, {{190, 191, 198, 199}}, {{192, 193, 200, 201}},
};

class Recorder : public layout::Listener {
public:
    Recorder() { layout::setListener(this); }
    ~Recorder() override { layout::setListener(nullptr); }
    void drawn(DrawnText const& text) override { texts.push_back(text); }
    void drawn(DrawnQuad const& quad) override { quads.push_back(quad); }
    void clear() {
        texts.clear();
        quads.clear();
    }
    std::vector<DrawnText> texts;
    std::vector<DrawnQuad> quads;
};

int right(Box b) {
    return b.x + b.width;
}
int bottom(Box b) {
    return b.y + b.height;
}
bool inside(Box inner, Box outer) {
    return inner.x >= outer.x && inner.y >= outer.y && right(inner) <= right(outer) &&
           bottom(inner) <= bottom(outer);
}
// The boxes share more than a pixel's width of area.
bool overlaps(Box a, Box b) {
    return std::min(right(a), right(b)) - std::max(a.x, b.x) > 1 &&
           std::min(bottom(a), bottom(b)) - std::max(a.y, b.y) > 1;
}
bool holdsCentre(Box outer, Box inner) {
    int const cx = inner.x + inner.width / 2;
    int const cy = inner.y + inner.height / 2;
    return cx >= outer.x && cx < right(outer) && cy >= outer.y && cy < bottom(outer);
}
Box unite(Box a, Box b) {
    int const x = std::min(a.x, b.x);
    int const y = std::min(a.y, b.y);
    return {x, y, std::max(right(a), right(b)) - x, std::max(bottom(a), bottom(b)) - y};
}
Box shrink(Box b, int by) {
    return {b.x + by, b.y + by, b.width - 2 * by, b.height - 2 * by};
}
Box intersect(Box a, Box b) {
    int const x = std::max(a.x, b.x);
    int const y = std::max(a.y, b.y);
    return {x, y, std::max(0, std::min(right(a), right(b)) - x),
            std::max(0, std::min(bottom(a), bottom(b)) - y)};
}
// Where a line's letters stand: from the capitals' tops to the descenders' middle, estimated
// from its baseline (the line's box also holds the font's leading and accent room, in which
// neighbouring lines may meet).
Box inkOf(DrawnText const& text) {
    double const em = text.baseline / 0.91;
    int const top = text.box.y + text.baseline - static_cast<int>(0.74 * em);
    int const bottom = text.box.y + text.baseline + static_cast<int>(0.22 * em);
    return {text.box.x, top, text.box.width, bottom - top};
}
std::string describe(Box b) {
    return "(" + std::to_string(b.x) + ", " + std::to_string(b.y) + ") " + std::to_string(b.width) +
           "x" + std::to_string(b.height);
}

std::string upper(std::string const& utf8) {
    midp::ReferenceCountedPointer<midp::String> const text(midp::String::fromUTF8(utf8));
    midp::ReferenceCountedPointer<midp::String> const capitals(text->toUpperCase());
    return capitals->toUTF8();
}

// Runs of letters: ASCII letters and every byte of a character beyond ASCII.
std::vector<std::string> wordsOf(std::string const& utf8) {
    std::vector<std::string> words;
    std::string word;
    for (char c : utf8) {
        auto const u = static_cast<unsigned char>(c);
        if (u >= 0x80 || std::isalpha(u)) {
            word += c;
        } else if (!word.empty()) {
            words.push_back(word);
            word.clear();
        }
    }
    if (!word.empty())
        words.push_back(word);
    return words;
}

// The whole words of every text of the language, in capitals.
std::set<std::string> wordsOfLanguage(TextManager& text) {
    std::set<std::string> words;
    for (S::Entry const& entry : S::ALL) {
        midp::ReferenceCountedPointer<midp::String> const s(text.getString(entry.id));
        if (!s)
            continue;
        for (std::string const& word : wordsOf(upper(s->toUTF8())))
            words.insert(word);
    }
    // The languages' own names, which the language screen shows.
    for (int language = 0; language < text.getLanguageCount(); ++language) {
        midp::ReferenceCountedPointer<midp::String> const name(text.getLangString(0, language));
        for (std::string const& word : wordsOf(upper(name ? name->toUTF8() : "")))
            words.insert(word);
    }
    return words;
}

// What is wrong with one drawn screen, a line each.
std::vector<std::string> faultsOf(std::string const& screen, Recorder const& drawn,
                                  std::set<std::string> const& words) {
    std::vector<Box> panels;
    std::vector<Box> ribbons;
    std::vector<DrawnQuad> solids;
    for (DrawnQuad const& quad : drawn.quads) {
        if (quad.mesh == FRAME_FIRST)
            panels.push_back(quad.box);
        else if (quad.mesh > FRAME_FIRST && quad.mesh <= FRAME_LAST && !panels.empty())
            panels.back() = unite(panels.back(), quad.box);
        if (std::find(std::begin(SOLID_QUADS), std::end(SOLID_QUADS), quad.mesh) !=
            std::end(SOLID_QUADS))
            solids.push_back(quad);
    }
    for (Ribbon const& ribbon : RIBBONS) {
        std::optional<Box> column;
        for (DrawnQuad const& quad : drawn.quads) {
            if (std::find(std::begin(ribbon.meshes), std::end(ribbon.meshes), quad.mesh) !=
                std::end(ribbon.meshes))
                column = column ? unite(*column, quad.box) : quad.box;
        }
        if (column)
            ribbons.push_back(*column);
    }
    // A text drawn twice in one place (a shadow pass, a redraw) is one label; a text its clip
    // hides (a carousel's neighbours, a parked button) is none.
    struct Label {
        DrawnText text;
        Box ink;  // the part of its letters its clip shows
    };
    std::vector<Label> labels;
    for (DrawnText const& text : drawn.texts) {
        Box const ink = intersect(inkOf(text), text.clip);
        if (ink.width <= 0 || ink.height <= 0)
            continue;
        bool const seen = std::any_of(labels.begin(), labels.end(), [&](Label const& l) {
            return l.text.text == text.text && l.text.box.x == text.box.x &&
                   l.text.box.y == text.box.y;
        });
        if (!seen)
            labels.push_back({text, ink});
    }
    std::vector<std::string> faults;
    auto fault = [&](DrawnText const& text, std::string const& what) {
        faults.push_back(screen + ": \"" + text.text + "\" (font " + std::to_string(text.font) +
                         ", " + describe(text.box) + ") " + what);
    };
    for (size_t i = 0; i < labels.size(); ++i) {
        DrawnText const& text = labels[i].text;
        Box const ink = labels[i].ink;
        // Under the whole screen's clip a label must stay on it; a smaller clip (a scrolled
        // list) may cut it.
        if (inside(SCREEN, text.clip) && !inside(inkOf(text), SCREEN))
            fault(text, "leaves the screen");
        for (auto panel = panels.rbegin(); panel != panels.rend(); ++panel) {
            if (holdsCentre(*panel, ink)) {
                if (!inside(ink, shrink(*panel, FRAME_RIM)))
                    fault(text, "leaves its panel " + describe(*panel));
                break;
            }
        }
        for (Box const& ribbon : ribbons) {
            if (holdsCentre(ribbon, ink) && !inside(ink, ribbon))
                fault(text, "leaves its ribbon " + describe(ribbon));
        }
        for (DrawnQuad const& solid : solids) {
            if (overlaps(ink, solid.box) && !inside(ink, solid.box))
                fault(text, "runs over quad " + std::to_string(solid.mesh) + " " +
                                describe(solid.box) + " drawn in scope " +
                                std::to_string(solid.scope));
        }
        for (size_t j = i + 1; j < labels.size(); ++j) {
            if (overlaps(ink, labels[j].ink))
                fault(text,
                      "overlaps \"" + labels[j].text.text + "\" " + describe(labels[j].text.box));
        }
        for (std::string const& word : wordsOf(upper(text.text))) {
            if (!words.count(word))
                fault(text, "breaks a word: \"" + word + "\" is none of the texts' words");
        }
    }
    return faults;
}

std::string joined(std::vector<std::string> const& lines) {
    std::string all;
    for (std::string const& line : lines)
        all += line + "\n";
    return all;
}

// ---------------------------------------------------------------------------------------------
// The menu scene

class MenuLayout : public testing::Test {
protected:
    void SetUp() override {
        // Every story level played: every item of the play ribbon is offered.
        LevelData& levels = *AppEngine::getLevelData();
        for (int i = 0; i < levels.getLevelNum(); ++i) {
            levels.setCurrentLevelByIndex(LevelData::MODE_STORY, i);
            levels.setLevelComplete(1000, midp::array<bool>());
        }
        levels.setGameNotNewlyCompleted();
    }

    // The frame's 2D pass as the engine draws it, into a graphics that keeps nothing; without
    // the scene, the windows alone (a popup, which the game shows over its level).
    void record(bool scene = true) {
        recorder.clear();
        midp::ReferenceCountedPointer<midp::GraphicsIPhoneCG> g(
            new midp::GraphicsIPhoneCG(nullptr));
        g->setClip(0, 0, 1024, 768);
        midp::ReferenceCountedPointer<Scene> const current = engine().getCurrentScene();
        if (scene && current)
            current->render(g);
        engine().getWindowStore()->render(g);
        engine().getQuadManager()->render(g, 4);
    }
    void check(std::string const& screen, bool scene = true) {
        record(scene);
        EXPECT_FALSE(recorder.texts.empty()) << screen << ": no text drawn";
        std::vector<std::string> const found = faultsOf(screen, recorder, words);
        faults.insert(faults.end(), found.begin(), found.end());
    }
    void frames(int ms) {
        for (int t = 0; t < ms; t += 34)
            m.frame();
    }
    // Opens the state afresh, the windows of the screen before closed the way their back
    // buttons close them (the menu acts on each).
    void open(SceneMenu::MenuState state) {
        UI::WindowStore& store = *engine().getWindowStore();
        for (int tries = 0; tries < 10 && store.getWindowCount() > 0; ++tries) {
            store.getWindow(store.getWindowCount() - 1)->close(2);
            frames(400);
        }
        store.clearWindowResult();
        m.open(state);
        ASSERT_EQ(m.menu->getCurrentState(), state);
    }
    AppEngine& engine() { return m.engine(); }

    testsupport::MenuEngine m;
    Recorder recorder;
    std::set<std::string> words;
    std::vector<std::string> faults;
};

struct StateScreen {
    char const* name;
    SceneMenu::MenuState state;
};

constexpr StateScreen MENU_SCREENS[] = {
    {"story chapters", SceneMenu::LEVEL_SELECT_STORY},
    {"speed-run chapters", SceneMenu::LEVEL_SELECT_SPEEDRUN},
    {"two-player levels", SceneMenu::LEVEL_SELECT_MULTIPLAYER},
    {"sound", SceneMenu::SOUND_OPTIONS},
    {"game options", SceneMenu::GAME_OPTIONS},
    {"achievements", SceneMenu::ACHIEVEMENTS},
    {"help", SceneMenu::HELP},
    {"about menu", SceneMenu::ABOUT_MENU},
    {"about", SceneMenu::ABOUT},
    {"leaderboard", SceneMenu::LEADERBOARD},
    {"gallery", SceneMenu::UNLOCKABLES},
    {"language", SceneMenu::LANGUAGE},
    {"leaving for the web site", SceneMenu::EXIT_TO_BROWSER_1},
    {"new game", SceneMenu::NEW_GAME_CONF},
    {"tutorial", SceneMenu::TUTORIAL_CONF},
    {"sharing on", SceneMenu::ENABLE_SHARE_DATA_CONF},
    {"sharing off", SceneMenu::DISABLE_SHARE_DATA_CONF},
    {"sharing turned on", SceneMenu::SHARE_DATA_ENABLED},
    {"sharing turned off", SceneMenu::SHARE_DATA_DISABLED},
    {"storage full", SceneMenu::NO_STORAGE},
    {"progress not saved", SceneMenu::SAVE_ERROR},
    {"the story's results", SceneMenu::GAME_COMPLETE_RESULTS},
    {"title", SceneMenu::TITLE},
};

TEST_F(MenuLayout, EveryLabelOfTheMenuScreensFitsItsBoxInEveryLanguage) {
    TextManager& text = *engine().getTextManager();
    ASSERT_GE(text.getLanguageCount(), 2);
    for (int language = 0; language < text.getLanguageCount(); ++language) {
        engine().setCurrentLanguage(language);
        engine().initAboutString();  // as a start in that language makes it
        words = wordsOfLanguage(text);
        std::string const in = " (" + text.getLangString(0, language)->toUTF8() + ")";

        for (StateScreen const& screen : MENU_SCREENS) {
            open(screen.state);
            frames(1200);  // windows slide in, lists settle
            ASSERT_EQ(m.menu->getCurrentState(), screen.state) << screen.name;
            check(screen.name + in);
        }

        open(SceneMenu::MAIN_MENU);
        for (int ribbon = 0; ribbon < 4; ++ribbon) {
            MenuMainSubMenu& r = *m.menu->getMainMenu().getSubMenu(ribbon);
            m.menu->getMainMenu().setSubMenuOpen(ribbon, 0);
            for (int i = 0; i < 100 && (r.isAnimating() || r.isBarMoving()); ++i)
                m.frame();
            frames(500);
            check("ribbon " + std::to_string(ribbon) + in);
        }

        open(SceneMenu::GAME_INTRO);
        frames(3000);  // the intro's first part played: the prompt shows
        check("story intro" + in);

        open(SceneMenu::MAIN_MENU);
        for (S::Entry const& entry : S::ALL) {
            if (std::string(entry.name).rfind("TUTORIAL_POPUP_", 0) != 0)
                continue;
            engine().getWindowStore()->pushWindow(new UI::PopupBox(entry.id));
            frames(UI::PopupBox::DISMISS_DELAY + 100);
            check(std::string("popup ") + entry.name + in, false);
            UI::WindowStore& store = *engine().getWindowStore();
            store.getWindow(store.getWindowCount() - 1)->close(UI::PopupBox::DISMISSED_RESULT);
            m.frame();
        }
    }
    engine().setCurrentLanguage(0);
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults:\n" << joined(faults);
}

// ---------------------------------------------------------------------------------------------
// The play screen

// A level played in one language: the screens are made in it, as a level started after
// choosing it is.
class PlayIn {
public:
    explicit PlayIn(int language) {
        stage.loadWidgetData();
        stage.engine().setCurrentLanguage(language);
        EXPECT_TRUE(stage.load(testsupport::playScreenLevel(1)));
    }
    void frames(int ms) {
        for (int t = 0; t < ms; t += testsupport::PlayScreenStage::FRAME_MS)
            stage.frame();
    }
    void tapButton(GameUI::Button const& b) {
        EXPECT_TRUE(stage.tap(b.getX() + b.getWidth() / 2, b.getY() + b.getHeight() / 2));
    }
    // The screen's faults as drawn now.
    std::vector<std::string> check(std::string const& screen) {
        Recorder recorder;
        midp::ReferenceCountedPointer<midp::GraphicsIPhoneCG> g(
            new midp::GraphicsIPhoneCG(nullptr));
        g->setClip(0, 0, 1024, 768);
        stage.screen().render(g);
        stage.engine().getWindowStore()->render(g);
        stage.engine().getQuadManager()->render(g, 4);
        EXPECT_FALSE(recorder.texts.empty()) << screen << ": no text drawn";
        return faultsOf(screen, recorder, wordsOfLanguage(*stage.engine().getTextManager()));
    }

    testsupport::PlayScreenStage stage;
};

TEST(PlayLayout, EveryLabelOfThePauseScreensFitsItsBoxInEveryLanguage) {
    using G = GameScreen;
    std::vector<std::string> faults;
    int languages = 0;
    for (int language = 0; language == 0 || language < languages; ++language) {
        PlayIn play(language);
        TextManager& text = *play.stage.engine().getTextManager();
        languages = text.getLanguageCount();
        ASSERT_GE(languages, 2);
        std::string const in = " (" + text.getLangString(0, language)->toUTF8() + ")";
        auto check = [&](std::string const& screen) {
            std::vector<std::string> const found = play.check(screen + in);
            faults.insert(faults.end(), found.begin(), found.end());
        };
        G& screen = play.stage.screen();
        play.stage.scene().stateTransition(SceneGame::STATE_PAUSED);
        ASSERT_EQ(screen.getState(), G::STATE_PAUSE_MENU);
        play.frames(500);
        check("pause menu");
        screen.getPauseMenu()->setSubMenuOpen(3, 0);
        play.frames(800);
        check("pause menu, options open");

        ASSERT_TRUE(play.stage.choosePauseItem(S::MENU_HELP));
        play.frames(500);
        check("help");
        play.tapButton(screen.getHelpText()->getCloseButton());
        ASSERT_TRUE(play.stage.choosePauseItem(S::MENU_SOUND));
        play.frames(500);
        check("sound");
        play.tapButton(screen.getSoundSettings()->getButtons().getMainButton());
        ASSERT_TRUE(play.stage.choosePauseItem(S::PAUSE_RESTART));
        play.frames(500);
        check("restart?");
        play.tapButton(screen.getConfirmation()->getNoButton());
        ASSERT_TRUE(play.stage.choosePauseItem(S::PAUSE_QUIT));
        play.frames(500);
        check("quit?");
        play.tapButton(screen.getConfirmation()->getNoButton());

        // The level's results, as the scene opens them at the finish.
        UI::WindowStore& store = *play.stage.engine().getWindowStore();
        for (auto type : {UI::WindowStore::STORY_END_OF_LEVEL_PROMPT,
                          UI::WindowStore::SPEED_RUN_END_OF_LEVEL_PROMPT}) {
            ASSERT_NE(store.createWindow(type, 0, 0, 1024, 768), nullptr);
            play.frames(1500);
            check("results " + std::to_string(type));
            store.closeAllWindows();
            play.frames(100);
        }
    }
    EXPECT_TRUE(faults.empty()) << faults.size() << " faults:\n" << joined(faults);
}

}  // namespace
