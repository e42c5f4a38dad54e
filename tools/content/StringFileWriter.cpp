/*
 * Assembles the whole file in a local ByteWriter, then moves the bytes to the caller once every
 * text has been accepted. On failure out keeps what it held before.
 */
#include "content/StringFileWriter.h"

#include "content/ByteWriter.h"
#include "text/TextFiles.h"

namespace content {

namespace {

constexpr size_t MAX_BYTES = 0xFFFF;

}  // namespace

bool writeStringFile(StringFile const& file, std::vector<uint8_t>& out, std::string& error) {
    ByteWriter writer;
    writer.bytes(textfiles::IDENTIFIER);
    // The header shares the loop and its checks with the texts, so texts[0] sits at i = 1 and is
    // reported as "text 0".
    std::vector<std::string const*> all{&file.header};
    for (std::string const& text : file.texts)
        all.push_back(&text);
    for (size_t i = 0; i < all.size(); ++i) {
        std::string const& text = *all[i];
        if (text.size() > MAX_BYTES || !writer.text(text, MAX_BYTES)) {
            error = (i == 0 ? std::string("the header") : "text " + std::to_string(i - 1)) +
                    (text.size() > MAX_BYTES ? " is longer than 65535 bytes" : " is not UTF-8");
            return false;
        }
        // The count goes between the header and the texts.
        if (i == 0)
            writer.i32(static_cast<int32_t>(file.texts.size()));
    }
    out = writer.take();
    return true;
}

}  // namespace content
