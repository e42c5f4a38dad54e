// Writes a save file. The bytes go to a temporary file beside the target, which is
// renamed over the target on close, so a crash mid-write leaves the old file intact.
#pragma once

#include "microedition/JString.h"
#include "microedition/OutputStream.h"

#include <cstdint>
#include <cstdio>
#include <string>

namespace midp {

class FileOutputStreamIPhone : public OutputStream {
public:
    explicit FileOutputStreamIPhone(String* path);
    ~FileOutputStreamIPhone() override;

    using OutputStream::write;
    bool loadSuccessful() const { return m_file != nullptr; }
    void write(unsigned char byte) override;
    void write(void const* bytes, int n) override;
    virtual long getPosition();
    virtual bool seek(long offset, int whence);
    // Publishes the file; false when a write, the flush or the rename failed.
    bool close() override;

    // How many save files could not be written since the process started: their folder refused
    // the temporary file, or a write, the flush or the rename failed. Every save goes through
    // here, so the game learns of a failed save from one place.
    static uint64_t failedSaveCount();

private:
    FILE* m_file = nullptr;
    std::string m_path;
    std::string m_temporaryPath;
    bool m_failed = false;
};

}  // namespace midp
