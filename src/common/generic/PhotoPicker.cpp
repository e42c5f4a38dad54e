/*
 * Lists the pictures folder for the player to choose from, and saves game images into the same
 * folder as PNG files. When the picker becomes the current displayable, showNotify has
 * PhotoPickerImpl read the folder and show the table on the main thread. A tapped row is decoded
 * and stored by photoPicked, while Cancel or an unreadable file clears the image through
 * photoCancel; both then give the display back. Saving is separate: savePhoto converts and writes
 * the pixels within the call.
 */
#include "generic/PhotoPicker.h"

#include "microedition/System.h"
#include "microedition/iphone/ImageIPhone.h"
#include "platform/app/RunLoop.h"
#include "platform/foundation/Paths.h"
#include "platform/gl/PngWriter.h"
#include "platform/graphics/ImageDecoder.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

using platform::ui::IndexPath;
using platform::ui::TableView;
using platform::ui::TableViewCell;

namespace {

// Beyond this many numbered names the folder is taken as unusable.
constexpr int MAX_PICTURE_NUMBER = 9999;

// Judges by name only, ignoring case, so "A.JPG" passes; whether the contents can be read shows
// when the picture is decoded.
bool isPictureName(std::filesystem::path const& path) {
    std::string extension = path.extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension == ".png" || extension == ".jpg" || extension == ".jpeg";
}

// The pictures of the folder, by name.
std::vector<std::string> picturesIn(std::string const& folder) {
    std::vector<std::string> names;
    std::error_code error;
    // A folder that is missing or cannot be opened sets the error and gives an empty range, so the
    // list is just empty.
    for (auto const& entry : std::filesystem::directory_iterator(folder, error)) {
        if (entry.is_regular_file(error) && isPictureName(entry.path()))
            names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Straight-alpha RGBA rows top to bottom from the engine's pixels (premultiplied, last row
// of the picture first).
std::vector<uint8_t> pngPixels(platform::Bitmap const& pixels) {
    std::vector<uint8_t> rgba(pixels.pixels.size() * 4);
    for (int y = 0; y < pixels.height; ++y) {
        // Rows are flipped: with height 3, output row 0 is read from source row 2.
        uint32_t const* row =
            pixels.pixels.data() + static_cast<size_t>(pixels.height - 1 - y) * pixels.width;
        uint8_t* out = rgba.data() + static_cast<size_t>(y) * pixels.width * 4;
        for (int x = 0; x < pixels.width; ++x) {
            uint32_t const p = row[x];
            uint32_t const a = p >> 24;
            // Undoes the premultiplication, with a / 2 added to round to nearest. For a = 128, c =
            // 64 gives (16320 + 64) / 128 = 128. A channel above its alpha, such as 200, would
            // give 398 and is held at 255; alpha 0 gives 0 to avoid dividing by zero.
            auto const straight = [a](uint32_t c) {
                return static_cast<uint8_t>(
                    a == 0 ? 0 : std::min<uint32_t>(255, (c * 255 + a / 2) / a));
            };
            out[x * 4] = straight((p >> 16) & 0xFF);
            out[x * 4 + 1] = straight((p >> 8) & 0xFF);
            out[x * 4 + 2] = straight(p & 0xFF);
            out[x * 4 + 3] = static_cast<uint8_t>(a);
        }
    }
    return rgba;
}

// A new file name in the folder, taken at once (created empty) so nothing else gets it.
std::string reserveName(std::string const& folder) {
    for (int number = 1; number <= MAX_PICTURE_NUMBER; ++number) {
        char name[32];
        std::snprintf(name, sizeof name, "skyvault-%04d.png", number);
        std::string const path = platform::joinPath(folder, name);
        // O_EXCL makes the test for an existing file and its creation one step. With numbers 0001
        // and 0002 present the third try succeeds; a freed lower number is used again.
        int const fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd >= 0) {
            ::close(fd);
            return path;
        }
        // Only a taken name is worth another try; an error such as a missing permission would
        // recur for the next number.
        if (errno != EEXIST)
            return {};
    }
    return {};
}

}  // namespace

// The platform picker: a list of the pictures folder under a bar with Cancel. It reports the
// chosen picture or the cancel to its picker, and completes its saves.
class PhotoPickerImpl : public platform::ui::ViewController,
                        public platform::ui::TableViewDataSource,
                        public platform::ui::TableViewDelegate {
public:
    explicit PhotoPickerImpl(PhotoPicker* manager) : m_manager(manager) {}

    // Main thread.
    void show() {
        // Read again at each showing, so new files appear; the table is kept between showings and
        // needs the reload below to match m_names.
        m_names = picturesIn(PhotoPicker::picturesFolder());
        platform::ui::Window* const window = platform::ui::Window::key();
        if (!window)
            return;
        std::shared_ptr<platform::ui::NavigationController> const& bar = navigation();
        window->addSubview(bar->view());
        // Over the landscape screen, turned onto the portrait key window.
        window->placeUpright(*bar->view());
        m_table->reloadData();
    }
    void hide() {
        if (m_navigation && m_navigation->isViewLoaded())
            m_navigation->view()->removeFromSuperview();
    }

    void imagePickerDidFinishPicking(std::string const& name) {
        platform::Bitmap const picture =
            platform::decodeImageFile(platform::joinPath(PhotoPicker::picturesFolder(), name));
        if (!m_manager)
            return;
        // Counts as a cancel, so the picker closes and getImage does not keep an older picture.
        if (picture.empty()) {
            midp::System::printf("PhotoPicker: %s is no picture that can be read", name.c_str());
            m_manager->photoCancel();
            return;
        }
        m_manager->photoPicked(picture);
    }
    void imagePickerDidCancel() {
        if (m_manager)
            m_manager->photoCancel();
    }
    // The completion of a save.
    void didFinishSaving(bool error) {
        if (!m_manager)
            return;
        // The error goes in before the finished flag, so a reader who sees the save finished gets
        // the error of that same save.
        m_manager->m_saveError.store(error);
        m_manager->m_saveFinished.store(true);
    }
    bool shouldAutorotateToInterfaceOrientation(int orientation) override {
        return orientation == 3;
    }
    void detach() { m_manager = nullptr; }

    int numberOfRows(TableView&, int) override { return static_cast<int>(m_names.size()); }
    std::shared_ptr<TableViewCell> cellForRow(TableView& table, IndexPath path) override {
        std::shared_ptr<TableViewCell> cell = table.dequeueReusableCell("picture");
        if (!cell)
            cell = std::make_shared<TableViewCell>("picture");
        cell->textLabel().setText(m_names[static_cast<size_t>(path.row)]);
        return cell;
    }
    void didSelectRow(TableView&, IndexPath path) override {
        imagePickerDidFinishPicking(m_names[static_cast<size_t>(path.row)]);
    }

private:
    // Built on first use, not in the constructor, where weak_from_this would still be empty.
    // Cancel captures weakly because this object owns the controller that leads to the button.
    std::shared_ptr<platform::ui::NavigationController> const& navigation() {
        if (!m_navigation) {
            auto album = std::make_shared<platform::ui::ViewController>();
            album->setTitle("Photos");
            std::weak_ptr<ViewController> const weak = weak_from_this();
            album->setRightBarButton("Cancel", [weak] {
                if (auto self = std::static_pointer_cast<PhotoPickerImpl>(weak.lock()))
                    self->imagePickerDidCancel();
            });
            m_navigation = std::make_shared<platform::ui::NavigationController>(album);
            m_table = std::make_shared<TableView>(album->view()->bounds());
            m_table->setFrame(
                {0, 0, platform::ui::SCREEN_WIDTH,
                 platform::ui::SCREEN_HEIGHT - platform::ui::NavigationController::BAR_HEIGHT});
            m_table->setDataSource(this);
            m_table->setDelegate(this);
            album->view()->addSubview(m_table);
        }
        return m_navigation;
    }

    PhotoPicker* m_manager;
    std::vector<std::string> m_names;
    std::shared_ptr<platform::ui::NavigationController> m_navigation;
    std::shared_ptr<TableView> m_table;
};

PhotoPicker::PhotoPicker() : m_impl(std::make_shared<PhotoPickerImpl>(this)) {
    // Lives for the whole process: being replaced as the current displayable never ends it.
    midp::INCREF(this);
}

PhotoPicker::~PhotoPicker() {
    // Once detached, a late tap or cancel finds no manager to call. The block then keeps the impl
    // alive until it has taken the view down; the destructor does not wait for it.
    m_impl->detach();
    std::shared_ptr<PhotoPickerImpl> const impl = std::move(m_impl);
    platform::runOnMain([impl] { impl->hide(); }, false);
    midp::DECREF_NO_DELETE(this);
}

// A non-empty XDG_PICTURES_DIR is used as it stands. Otherwise HOME=/home/me gives
// /home/me/Pictures, and without a HOME the folder is relative to the working directory.
std::string PhotoPicker::picturesFolder() {
    if (char const* folder = std::getenv("XDG_PICTURES_DIR"); folder && *folder)
        return folder;
    char const* home = std::getenv("HOME");
    return platform::joinPath(home && *home ? home : ".", "Pictures");
}

// Returns true when the save failed, not when it worked. A null image has no pixels and so ends as
// a failure too.
bool PhotoPicker::savePhoto(midp::Image* image) {
    midp::ReferenceCountedHardReference hold(image);
    m_saveFinished.store(false);
    auto* const device = static_cast<midp::ImageIPhone*>(image);
    std::shared_ptr<platform::Bitmap const> const pixels =
        device ? device->getCGImageRef() : nullptr;
    bool written = false;
    std::string const folder = picturesFolder();
    // The folder is made only when there are pixels to write. A failed write removes the reserved
    // file, which would otherwise stay behind as an empty or partial picture.
    if (pixels && !pixels->empty() && platform::makeDirectories(folder)) {
        std::string const path = reserveName(folder);
        if (!path.empty()) {
            written = platform::writePng(path, pixels->width, pixels->height, pngPixels(*pixels));
            if (!written)
                ::unlink(path.c_str());
        }
    }
    if (!written)
        midp::System::printf("PhotoPicker: cannot save the picture in %s", folder.c_str());
    // Written at once, so this save's own outcome is what the caller gets.
    m_impl->didFinishSaving(!written);
    return m_saveError.load();
}

bool PhotoPicker::activate(midp::Display* display) {
    if (!display)
        return false;
    m_previous.remember(display);
    display->setCurrent(this);
    return true;
}

midp::Image* PhotoPicker::getImage() const {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_image.get();
}

void PhotoPicker::showNotify() {
    std::shared_ptr<PhotoPickerImpl> const impl = m_impl;
    platform::runOnMain([impl] { impl->show(); }, true);
}

void PhotoPicker::hideNotify() {
    std::shared_ptr<PhotoPickerImpl> const impl = m_impl;
    platform::runOnMain([impl] { impl->hide(); }, true);
}

// The image is stored before the display goes back, so the returning displayable can find it. The
// lock ends before deactivate because the mutex is not recursive and getImage takes it too.
void PhotoPicker::photoPicked(platform::Bitmap const& picture) {
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_image = new midp::ImageIPhone(picture);
    }
    deactivate();
}

void PhotoPicker::photoCancel() {
    {
        std::lock_guard<std::mutex> guard(m_lock);
        m_image = nullptr;
    }
    deactivate();
}

void PhotoPicker::deactivate() {
    m_previous.giveBack(false);
}
