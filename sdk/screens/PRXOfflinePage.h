// The more-games catalogue's offline copy of a page: the page text with the addresses of its
// background images and pictures pointing into the local images folder, and the pictures to
// fetch for it. The screen makes it after every page it loads from the server.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// A picture of the page and the file it is kept in.
struct PRXOfflineImage {
    std::string url;
    std::string name;
};

struct PRXOfflineCopy {
    std::string page;
    std::vector<PRXOfflineImage> images;
};

// The file name of a picture: the MD5 of the address's UTF-8 bytes, 32 upper-case hex digits.
std::string PRXImageName(std::string_view url);
// What the offline page may take from its folder: "images/" and a picture's file name.
bool PRXIsLendablePicture(std::string_view relativeName);

// Rewrites the page text (as the web view gives it, "&" written "&amp;") for the addresses of
// its background images and of its pictures (imageList: the web view's list, joined by ",").
// Only http(s) addresses are kept as pictures to fetch.
PRXOfflineCopy PRXMakeOfflineCopy(std::string page, std::string_view imageList);
