#include "qr_decoder.h"
#include "qr_pictures.h"

#include <benchmark/benchmark.h>

using namespace tarnel;
using namespace tarnel::testing;

namespace {

const std::string kLink =
    "otpauth://totp/Example:alice@example.com?secret=JBSWY3DPEHPK3PXP&issuer=Example";

// A desktop with a site's sign-up code in a corner, as "Scan QR code on screen" sees it.
// Arguments: width, height, module size in pixels (0: no code).
void BM_ReadScreenshot(benchmark::State &state)
{
    const auto width = static_cast<int>(state.range(0));
    const auto height = static_cast<int>(state.range(1));
    const auto module = static_cast<int>(state.range(2));
    LumaPicture picture = screenshotLike(width, height, 11);
    if (module > 0)
        drawCode(picture, encodeQr(kLink), width * 0.84, height * 0.77, module);
    const std::size_t expected = module > 0 ? 1 : 0;
    for (auto _ : state) {
        const std::vector<QString> texts = readQrTexts(picture.view());
        if (texts.size() != expected) {
            state.SkipWithError("the decoder did not find what the picture holds");
            break;
        }
        benchmark::DoNotOptimize(texts.data());
    }
}
BENCHMARK(BM_ReadScreenshot)
    ->ArgNames({"width", "height", "module"})
    ->Args({1920, 1080, 4})
    ->Args({1920, 1080, 2})
    ->Args({1920, 1080, 0})
    ->Args({3840, 2160, 6})
    ->Args({3840, 2160, 0})
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
