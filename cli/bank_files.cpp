/*
 * Fills a scanner's bank either from the files a command was given or, when it was given none,
 * from the shipped banks that exist.
 */
#include "cli/bank_files.h"

#include <QCoreApplication>
#include <QFile>
#include <filesystem>

#include "cli/command.h"
#include "io/shipped_files.h"

namespace lexavo::cli {

std::vector<std::string> ShippedBankPaths() {
  const QString folder = QCoreApplication::applicationDirPath();
  std::vector<std::string> paths;
  for (const QString& name : {QStringLiteral("Default.OCR"), QStringLiteral("Typed.OCR")})
    paths.push_back(QFile::encodeName(ShippedFile(folder, name)).toStdString());
  return paths;
}

void LoadReadingBanks(PageScanner& scanner, const std::vector<std::string>& files) {
  for (const std::string& file : files) scanner.load_bank(file);
  // Files given replace the shipped banks; the two are not mixed.
  if (!files.empty()) return;
  const std::vector<std::string> shipped = ShippedBankPaths();
  bool loaded = false;
  for (const std::string& bank : shipped) {
    // One shipped bank is enough; a missing one is passed over silently.
    if (!std::filesystem::exists(bank)) continue;
    scanner.load_shipped_bank(bank);
    loaded = true;
  }
  // The message indexes two paths, so ShippedBankPaths must keep returning at least two.
  if (!loaded) Warn("no --bank given and neither " + shipped[0] + " nor " + shipped[1] + ": every character reads as \"~\"");
}

}  // namespace lexavo::cli
