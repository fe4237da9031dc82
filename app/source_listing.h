// The scanners SANE finds, asked for on a thread of its own: looking can take seconds
// (network backends), and the window must not freeze meanwhile.
#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <thread>
#include <vector>

#include "io/scan_source.h"

namespace lexavo {

struct SourceList {
  bool ok = false;  // false: the scanner library could not be asked (see error)
  std::vector<ScanDevice> devices;
  QString error;
};

class SourceListing : public QObject {
 public:
  using Done = std::function<void(const SourceList& list)>;

  // Starts looking at once; `done` runs later on this object's thread, unless the object
  // is destroyed first.
  SourceListing(ScanSource source, Done done, QObject* parent = nullptr);
  // Waits for the thread (a few seconds at most: the library gives up on a busy SANE).
  ~SourceListing() override;
  SourceListing(const SourceListing&) = delete;
  SourceListing& operator=(const SourceListing&) = delete;

 private:
  const ScanSource source_;
  Done done_;
  std::thread thread_;
};

}  // namespace lexavo
