// The more-games catalogue's page work on the main thread: a 300 KB page with 200 pictures
// (and a background image) turned into its offline copy, downloads aside: the page's text and
// picture list read back from the web view, and the rewrite of every address. No bare
// baseline exists for it. Target: the whole turn under 20 ms.
#include "platform/gl/Screen.h"
#include "platform/ui/WebView.h"
#include "sdk/screens/PRXOfflinePage.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

constexpr int kPictures = 200;
constexpr size_t kPageBytes = 300 * 1024;

std::string pictureUrl(int i) {
    std::string url = "https://catalogue.example.org/pictures/game" + std::to_string(i) + ".png";
    if (i % 2 == 1)
        url += "?size=96&fmt=png";
    return url;
}

// Games in rows of text, each with its picture and link, padded with descriptions to 300 KB.
std::string page() {
    std::string html =
        "<html><head><title>More Games</title></head><body>"
        "<div style=\"background-image:url('https://catalogue.example.org/pictures/back.png')\">"
        "<h1>More Games</h1></div>";
    std::string const words =
        "Run the rooftops, jump the gaps and race your ghost across the city at night. ";
    size_t const perGame = kPageBytes / kPictures;
    for (int i = 0; i < kPictures; ++i) {
        std::string url = pictureUrl(i);
        for (size_t at = url.find('&'); at != std::string::npos; at = url.find('&', at + 5))
            url.replace(at, 1, "&amp;");
        size_t const start = html.size();
        html +=
            "<p><img src=\"" + url + "\"><br><b>Game " + std::to_string(i) +
            "</b><br><a href=\"https://catalogue.example.org/game?p=" + std::to_string(4200 + i) +
            "&amp;sb=" + std::to_string(i % 5) + "\">Get it</a> ";
        while (html.size() - start < perGame)
            html += words;
        html += "</p>";
    }
    return html + "</body></html>";
}

void BM_Catalogue_PageToOfflineCopy(benchmark::State& state) {
    platform::ui::WebView view({0, 0, platform::LANDSCAPE_WIDTH, platform::LANDSCAPE_HEIGHT});
    view.loadHTMLString(page());
    size_t images = 0;
    for (auto _ : state) {
        std::string const text =
            view.stringByEvaluatingJavaScript("document.documentElement.outerHTML");
        std::string const pictures =
            view.stringByEvaluatingJavaScript(platform::ui::IMAGE_LIST_SCRIPT);
        PRXOfflineCopy copy = PRXMakeOfflineCopy(text, pictures);
        images = copy.images.size();
        benchmark::DoNotOptimize(copy);
    }
    state.counters["pictures"] = static_cast<double>(images);
}
BENCHMARK(BM_Catalogue_PageToOfflineCopy)->Unit(benchmark::kMillisecond);

// The rewrite alone, from the page's text and list as the web view gives them.
void BM_Catalogue_RewriteOnly(benchmark::State& state) {
    platform::ui::WebView view({0, 0, platform::LANDSCAPE_WIDTH, platform::LANDSCAPE_HEIGHT});
    view.loadHTMLString(page());
    std::string const text =
        view.stringByEvaluatingJavaScript("document.documentElement.outerHTML");
    std::string const pictures = view.stringByEvaluatingJavaScript(platform::ui::IMAGE_LIST_SCRIPT);
    for (auto _ : state) {
        PRXOfflineCopy copy = PRXMakeOfflineCopy(text, pictures);
        benchmark::DoNotOptimize(copy);
    }
    state.counters["page_bytes"] = static_cast<double>(text.size());
}
BENCHMARK(BM_Catalogue_RewriteOnly)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
