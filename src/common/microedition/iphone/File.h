// Paths of the game's files and the lookups that find them: save files in the documents
// folder, shipped content in the bundle's "res" folder with optional language folders.
// A file saved under a name overrides the shipped file of that name.
#pragma once

#include "microedition/JString.h"

namespace midp {

class File : public Object {
public:
    static unsigned short const pathSeparatorChar = u'/';

    explicit File(String* path);
    // parent, one separator, child.
    File(String* parent, String* child);

    Class* getClass() const override;
    using Object::equals;
    virtual bool equals(Object* /*other*/) { return false; }
    virtual String* toString() { return nullptr; }

    String* getPath() const { return m_path; }
    // The part after the last separator (new), or the path itself when there is none.
    String* getName() const;
    // Everything before the last separator (new), "/" for a separator at index 0 or 1,
    // null without separator.
    String* getParent() const;
    bool exists() const;

    // Each returns a new string (count 0) or null. Names that are absolute or climb out
    // with ".." are refused (null), so data never reaches outside the game's folders.
    static String* getDocumentsFolder();
    static String* getDocumentsFilename(String* name);
    static String* getResFilename(String* name);
    static String* getBundleFilename(String* name);
    // The documents copy in the language folder, the plain documents copy, the bundle's
    // "res" copy in the language folder, the plain "res" copy, then the bundle file.
    static String* getLocalizedFilename(String* path, String* locale);

private:
    ReferenceCountedPointer<String> m_path;
};

MIDP_CLASS_COMPANION(FileClass, "java.io.File");

}  // namespace midp
