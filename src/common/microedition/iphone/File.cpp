/*
 * Turns the names the game uses into real paths and opens streams on them. Names are checked for
 * safety before they are joined to the documents folder or looked up in the bundle, and a refused
 * or unfound name travels back as null. Reading tries the documents folder first and the bundle's
 * "res" folder second, while writing goes to the documents folder alone. The string arguments are
 * held for the length of a call, because temporary File objects and pointers take and drop
 * references to them on the way.
 */
#include "microedition/iphone/File.h"

#include "microedition/iphone/FileInputStreamIPhone.h"
#include "microedition/iphone/FileOutputStreamIPhone.h"
#include "platform/foundation/Paths.h"

#include <optional>
#include <string>

namespace midp {

namespace {

// An empty configured folder means none was set, so the platform's default is used.
std::string documentsFolder() {
    std::string folder = platform::folders().documents;
    return folder.empty() ? platform::defaultFolders().documents : folder;
}

String* pathString(std::optional<std::string> const& path) {
    return path ? String::fromUTF8(*path) : nullptr;
}

// "a/b/c.bin" -> lookup of "c.bin" in subfolder "res/a/b".
std::optional<std::string> lookupUnder(std::string const& top, std::string const& name) {
    // The name is tested before the join, while a leading "/" or a ".." in it can still be told
    // from the folder put in front.
    if (!platform::isSafeRelativePath(name)) return std::nullopt;
    std::string const path = top.empty() ? name : platform::joinPath(top, name);
    size_t const slash = path.rfind('/');
    // Reached only with an empty top and a bare name. Without this case substr(0, npos) would pass
    // the whole name as the folder too.
    if (slash == std::string::npos) return platform::bundleLookup("", path);
    return platform::bundleLookup(path.substr(0, slash), path.substr(slash + 1));
}

}  // namespace

File::File(String* path) : m_path(path) {}

// "a" and "b" give "a/b", and so do "a/" and "b". A null or empty parent gives the absolute "/b";
// a null child leaves the path ending in the separator.
File::File(String* parent, String* child) {
    ReferenceCountedHardReference holdParent(parent);
    ReferenceCountedHardReference holdChild(child);
    std::u16string path(parent ? parent->view() : std::u16string_view());
    if (path.empty() || path.back() != pathSeparatorChar) path.push_back(pathSeparatorChar);
    if (child) path.append(child->view());
    m_path = new String(std::move(path));
}

Class* File::getClass() const { return new FileClass(); }

// Without a separator this is the stored string itself, not a copy.
String* File::getName() const {
    if (!m_path) return nullptr;
    int const slash = m_path->lastIndexOf(pathSeparatorChar);
    if (slash < 0) return m_path;
    return m_path->substring(slash + 1, m_path->length());
}

String* File::getParent() const {
    if (!m_path) return nullptr;
    int const slash = m_path->lastIndexOf(pathSeparatorChar);
    if (slash < 0) return nullptr;
    if (slash <= 1) return new String("/");
    return m_path->substring(0, slash);
}

bool File::exists() const {
    return m_path && m_path->length() > 0 && platform::fileExists(m_path->toUTF8());
}

String* File::getDocumentsFolder() { return String::fromUTF8(documentsFolder()); }

// Only builds the path: the file need not exist, which lets the writer use it for new files.
// Readers must test exists() themselves.
String* File::getDocumentsFilename(String* name) {
    ReferenceCountedHardReference hold(name);
    if (!name || !platform::isSafeRelativePath(name->toUTF8())) return nullptr;
    return String::fromUTF8(platform::joinPath(documentsFolder(), name->toUTF8()));
}

// Unlike the documents variant this asks the bundle, so null can also mean that no such file was
// found.
String* File::getResFilename(String* name) {
    ReferenceCountedHardReference hold(name);
    if (!name) return nullptr;
    return pathString(lookupUnder("res", name->toUTF8()));
}

String* File::getBundleFilename(String* name) {
    ReferenceCountedHardReference hold(name);
    if (!name) return nullptr;
    return pathString(lookupUnder("", name->toUTF8()));
}

// For "img/ui/a.png" and "de" the prefix is "img/ui/", the language folder "de.lproj" and the leaf
// "a.png", so the first candidate is "img/ui/de.lproj/a.png" under the documents folder. A null
// locale skips both language steps.
String* File::getLocalizedFilename(String* path, String* locale) {
    ReferenceCountedHardReference holdPath(path);
    ReferenceCountedHardReference holdLocale(locale);
    if (!path) return nullptr;
    std::string const fullName = path->toUTF8();
    if (!platform::isSafeRelativePath(fullName)) return nullptr;

    File const file(path);
    ReferenceCountedPointer<String> const parent(file.getParent());
    ReferenceCountedPointer<String> const name(file.getName());
    std::string const prefix = parent ? parent->toUTF8() + "/" : std::string();
    std::string languageFolder;
    if (locale) {
        std::string const language = locale->toUTF8();
        // The locale must be one folder name. A bad one fails the whole call rather than falling
        // back to the plain copies.
        if (!platform::isSafeRelativePath(language) || language.find('/') != std::string::npos) {
            return nullptr;
        }
        languageFolder = language + ".lproj";
    }
    std::string const leaf = name->toUTF8();
    std::string const documents = documentsFolder();

    if (!languageFolder.empty()) {
        std::string const candidate =
            platform::joinPath(documents, prefix + languageFolder + "/" + leaf);
        if (platform::fileExists(candidate)) return String::fromUTF8(candidate);
    }
    std::string const plain = platform::joinPath(documents, fullName);
    if (platform::fileExists(plain)) return String::fromUTF8(plain);
    if (!languageFolder.empty()) {
        if (auto found = lookupUnder("res", prefix + languageFolder + "/" + leaf)) {
            return String::fromUTF8(*found);
        }
    }
    if (auto found = lookupUnder("res", prefix + leaf)) return String::fromUTF8(*found);
    return pathString(lookupUnder("", prefix + leaf));
}

InputStream* Class::getResourceAsStream(String* name) {
    ReferenceCountedHardReference hold(name);
    if (!name) return nullptr;
    ReferenceCountedPointer<String> path;
    ReferenceCountedPointer<String> const documentsPath(File::getDocumentsFilename(name));
    // documentsPath keeps its own reference, so the temporary File can drop its one without
    // freeing the string.
    if (documentsPath && File(documentsPath).exists()) {
        path = documentsPath;
    } else {
        // No fall-back to the working folder: only the game's own folders are read.
        path = File::getResFilename(name);
    }
    if (!path) return nullptr;
    auto* stream = new FileInputStreamIPhone(path);
    if (!stream->loadSuccessful()) {
        // Nothing has taken a reference to the stream yet, so it is deleted directly.
        delete stream;
        return nullptr;
    }
    return stream;
}

OutputStream* OutputStream::getResourceAsStream(String* name) {
    ReferenceCountedHardReference hold(name);
    // A null name needs no test of its own, since getDocumentsFilename answers null for it.
    ReferenceCountedPointer<String> const path(File::getDocumentsFilename(name));
    if (!path) return nullptr;
    // The documents folder may not exist yet on a fresh installation.
    ReferenceCountedPointer<String> const parent(File(path).getParent());
    // If the folder cannot be made, the stream's constructor fails to create its temporary file,
    // and the failed save is counted there.
    if (parent) platform::makeDirectories(parent->toUTF8());
    auto* stream = new FileOutputStreamIPhone(path);
    if (!stream->loadSuccessful()) {
        delete stream;
        return nullptr;
    }
    return stream;
}

}  // namespace midp
