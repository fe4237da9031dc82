// libFuzzer target of page loading (io/page_file.cpp and io/page_image.cpp): any bytes, in
// any format we read (the image formats Qt reads, TIFF documents, PDF), either fail with
// an error or give pages within the page bound that convert to the engine's raster.
#include <GlobalParams.h>
#include <QGuiApplication>
#include <QImage>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>

#include "io/page_bounds.h"
#include "io/page_file.h"
#include "io/page_image.h"

namespace {

// Poppler's messages about damaged files: nearly every input has some.
void Quiet(ErrorCategory, Goffset, const char*) {}

// Qt's image plugins and Poppler's fonts need an application object. Poppler's global
// settings live while a document does and are made again for the next one (a third of
// the time of a small PDF); held here, they are made once.
void EnsureApplication() {
  static int argc = 1;
  static char name[] = "fuzz_page_image";
  static char* argv[] = {name, nullptr};
  static QGuiApplication* application = [] {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    return new QGuiApplication(argc, argv);
  }();
  static const GlobalParamsIniter* poppler = new GlobalParamsIniter(Quiet);
  (void)application;
  (void)poppler;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  EnsureApplication();
  try {
    const lexavo::PageFile file(QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)),
                                QStringLiteral("fuzz input"));
    if (file.page_count() < 1) std::abort();
    // A few pages are enough to reach every path; a thousand-page input would only be slow.
    for (int index = 0; index < std::min(file.page_count(), 3); ++index) {
      try {
        const QImage image = file.page(index);
        if (!lexavo::PageSizeAllowed(image.width(), image.height())) std::abort();
        lexavo::GreyRaster raster;
        if (!lexavo::ImagePage(image).copy_into(raster)) std::abort();
        if (raster.width() != image.width() || raster.height() != image.height()) std::abort();
      } catch (const std::runtime_error&) {
      }
    }
  } catch (const std::runtime_error&) {
  }
  return 0;
}
