/*
 * Runs a modal song list over the game and passes the chosen files to the shared music player.
 * Becoming the current displayable triggers showNotify, which builds the list on the main thread
 * and then suspends the application's audio. Done sends the paths through MediaPickerImpl to the
 * player and then reports to mediaPicked; Cancel goes straight to mediaCancel. Both answers end in
 * deactivate, which gives the display back to the remembered displayable.
 */
#include "generic/MediaPicker.h"

#include "microedition/iphone/RuntimeIPhone.h"
#include "microedition/media/iphone/SharedMusicPlayer.h"
#include "platform/app/RunLoop.h"
#include "platform/media/MusicLibrary.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"

#include <set>

using platform::ui::IndexPath;
using platform::ui::TableView;
using platform::ui::TableViewCell;

namespace {

midp::RuntimeIPhone* host() {
    // The device runtime is the only runtime the host makes.
    return static_cast<midp::RuntimeIPhone*>(midp::Runtime::getRuntime());
}

// The songs of the library with a mark on each chosen one; Done hands the chosen ones over in
// library order, Cancel none.
class SongList : public platform::ui::ViewController,
                 public platform::ui::TableViewDataSource,
                 public platform::ui::TableViewDelegate {
public:
    using Picked = std::function<void(std::vector<std::string> const& paths)>;

    SongList(std::vector<platform::media::Song> songs, Picked picked,
             std::function<void()> cancelled)
        : m_songs(std::move(songs)),
          m_picked(std::move(picked)),
          m_cancelled(std::move(cancelled)) {
        setTitle("Songs");
    }

    int numberOfRows(TableView&, int) override { return static_cast<int>(m_songs.size()); }
    std::shared_ptr<TableViewCell> cellForRow(TableView& table, IndexPath path) override {
        std::shared_ptr<TableViewCell> cell = table.dequeueReusableCell("song");
        if (!cell)
            cell = std::make_shared<TableViewCell>("song");
        cell->textLabel().setText(m_songs[static_cast<size_t>(path.row)].title);
        // Set for both states, since a reused cell may still show the mark of the row it served
        // before.
        cell->setAccessory(m_chosen.count(path.row) ? platform::ui::CellAccessory::Checkmark
                                                    : platform::ui::CellAccessory::None);
        return cell;
    }
    // The erase returns how many rows it removed, so one call both tests and unmarks: 0 means the
    // row was unmarked and must be inserted. Tapping rows 7, 2, 7 and 4 leaves {2, 4}.
    void didSelectRow(TableView& table, IndexPath path) override {
        // Several songs may be chosen: a tap marks or unmarks one.
        if (!m_chosen.erase(path.row))
            m_chosen.insert(path.row);
        table.deselectRow(path);
        if (TableViewCell* cell = table.cellForRow(path)) {
            cell->setAccessory(m_chosen.count(path.row) ? platform::ui::CellAccessory::Checkmark
                                                        : platform::ui::CellAccessory::None);
        }
    }

protected:
    void viewDidLoad() override {
        auto table = std::make_shared<TableView>(platform::ui::Rect{
            0, 0, platform::ui::SCREEN_WIDTH,
            platform::ui::SCREEN_HEIGHT - platform::ui::NavigationController::BAR_HEIGHT});
        table->setDataSource(this);
        table->setDelegate(this);
        view()->addSubview(table);
        table->reloadData();
        // The buttons belong to this controller, so a strong capture would make it keep itself
        // alive.
        std::weak_ptr<ViewController> const weak = weak_from_this();
        setLeftBarButton("Cancel", [weak] {
            if (auto self = std::static_pointer_cast<SongList>(weak.lock()))
                self->m_cancelled();
        });
        setRightBarButton("Done", [weak] {
            auto self = std::static_pointer_cast<SongList>(weak.lock());
            if (!self)
                return;
            // The set iterates in ascending row order, which gives library order whatever the
            // order of the taps. With nothing marked an empty list is handed over, and it still
            // counts as a pick, not a cancel.
            std::vector<std::string> paths;
            for (int row : self->m_chosen)
                paths.push_back(self->m_songs[static_cast<size_t>(row)].path);
            self->m_picked(paths);
        });
    }

private:
    std::vector<platform::media::Song> m_songs;
    std::set<int> m_chosen;
    Picked m_picked;
    std::function<void()> m_cancelled;
};

}  // namespace

// The platform side of the picker, on the main thread: a full-screen view of its own in the
// key window, from which the song list is presented modally; the picked songs go to the
// shared music player before the picker reports.
class MediaPickerImpl : public platform::ui::ViewController {
public:
    explicit MediaPickerImpl(MediaPicker* manager) : m_manager(manager) {}

    // This object must already be owned by a shared_ptr, because the callbacks hold weak
    // references to it. Each call reads the library again and builds a new list, so marks from an
    // earlier showing are gone.
    void show() {
        std::weak_ptr<ViewController> const weak = weak_from_this();
        auto picker = std::make_shared<SongList>(
            platform::media::librarySongs(),
            [weak](std::vector<std::string> const& paths) {
                if (auto self = std::static_pointer_cast<MediaPickerImpl>(weak.lock()))
                    self->didPickMediaItems(paths);
            },
            [weak] {
                if (auto self = std::static_pointer_cast<MediaPickerImpl>(weak.lock()))
                    self->didCancel();
            });
        m_picker = std::make_shared<platform::ui::NavigationController>(picker);
        m_player = midp::SharedMusicPlayer::shared();
        platform::ui::Window* const window = platform::ui::Window::key();
        if (!window)
            return;
        // A removal still pending from an earlier hide compares its number with this one and then
        // leaves the view alone.
        ++m_shows;
        window->addSubview(view());
        window->placeUpright(*view());
        // The device turns its status bar to portrait and shows it here; the desktop has none.
        presentModalViewController(m_picker, true);
    }

    void hide() {
        dismissModalViewController(true);
        // The view of its own goes once the song list has slid away.
        std::shared_ptr<platform::ui::View> const own = view();
        if (own->window()) {
            std::weak_ptr<ViewController> const weak = weak_from_this();
            // Hiding after the third show captures 3. If the picker opens again before the timer
            // fires, m_shows is 4 and the view stays; otherwise it is removed. The strong capture
            // of the view lets it be removed even when this object has gone.
            int const shows = m_shows;
            own->window()->loop().schedule(
                std::chrono::microseconds(static_cast<int64_t>(TRANSITION_SECONDS * 1e6)), false,
                [weak, own, shows] {
                    auto self = std::static_pointer_cast<MediaPickerImpl>(weak.lock());
                    // Shown again meanwhile: the view stays.
                    if (!self || self->m_shows == shows)
                        own->removeFromSuperview();
                });
        }
        m_picker.reset();
    }

    // The queue is filled and started before the report, since mediaPicked hands the display back
    // and so ends the picker's turn.
    void didPickMediaItems(std::vector<std::string> const& paths) {
        if (m_player) {
            m_player->setQueue(paths);
            m_player->play();
        }
        if (m_manager)
            m_manager->mediaPicked(nullptr);
    }
    void didCancel() {
        if (m_manager)
            m_manager->mediaCancel();
    }
    void detach() { m_manager = nullptr; }

    midp::SharedMusicPlayer* opPlayer() const { return m_player; }
    platform::ui::NavigationController* opPicker() const { return m_picker.get(); }

private:
    MediaPicker* m_manager;
    int m_shows = 0;
    midp::SharedMusicPlayer* m_player = nullptr;
    std::shared_ptr<platform::ui::NavigationController> m_picker;
};

MediaPicker::MediaPicker() : m_impl(std::make_shared<MediaPickerImpl>(this)) {
    // Lives for the whole run: being replaced as the current displayable never ends it.
    midp::INCREF(this);
}

MediaPicker::~MediaPicker() {
    // The impl is shared with blocks run on the main thread and may outlive this object, so its
    // plain back pointer is cleared first.
    m_impl->detach();
    midp::DECREF_NO_DELETE(this);
}

bool MediaPicker::activate(midp::Display* display) {
    if (!display)
        return false;
    // Must come before setCurrent, or the picker would remember itself as the displayable to
    // return to.
    m_previous.remember(display);
    display->setCurrent(this);
    m_active.store(true);
    return true;
}

void MediaPicker::deactivate() {
    // The exchange lets one caller through per activation, so a scene and an answer from the
    // picker arriving together give the display back once.
    if (!m_active.exchange(false))
        return;
    m_previous.giveBack(false);
}

void MediaPicker::showNotify() {
    std::shared_ptr<MediaPickerImpl> const impl = m_impl;
    platform::runOnMain([impl] { impl->show(); }, true);
    if (midp::RuntimeIPhone* runtime = host())
        runtime->suspendAudio();
}

void MediaPicker::hideNotify() {
    std::shared_ptr<MediaPickerImpl> const impl = m_impl;
    platform::runOnMain([impl] { impl->hide(); }, true);
    if (midp::RuntimeIPhone* runtime = host())
        runtime->resumeAudio();
}

// Audio is resumed even when deactivate finds the picker already inactive.
void MediaPicker::mediaPicked(void* /*items*/) {
    deactivate();
    if (midp::RuntimeIPhone* runtime = host())
        runtime->resumeAudio();
}

void MediaPicker::mediaCancel() {
    deactivate();
    if (midp::RuntimeIPhone* runtime = host())
        runtime->resumeAudio();
}
