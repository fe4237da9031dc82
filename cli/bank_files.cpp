#include "cli/bank_files.h"

#include <QCoreApplication>
#include <QFile>
#include <filesystem>

#include "cli/command.h"
#include "io/shipped_files.h"

namespace lexavo::cli {

std::string DefaultBankPath() {
  return QFile::encodeName(ShippedFile(QCoreApplication::applicationDirPath(), QStringLiteral("Default.OCR")))
      .toStdString();
}

void LoadReadingBanks(PageScanner& scanner, const std::vector<std::string>& files) {
  for (const std::string& file : files) scanner.load_bank(file);
  if (!files.empty()) return;
  const std::string fallback = DefaultBankPath();
  if (std::filesystem::exists(fallback)) {
    scanner.load_bank(fallback);
  } else {
    Warn("no --bank given and no " + fallback + ": every character reads as \"~\"");
  }
}

}  // namespace lexavo::cli
