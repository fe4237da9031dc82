#include "app/source_listing.h"

#include <QMetaObject>

namespace lexavo {

SourceListing::SourceListing(ScanSource source, Done done, QObject* parent)
    : QObject(parent), source_(std::move(source)), done_(std::move(done)) {
  thread_ = std::thread([this] {
    SourceList list;
    list.ok = source_.list_sources(&list.devices, &list.error);
    // Queued to this object: dropped with it when it is destroyed before the loop gets here.
    QMetaObject::invokeMethod(
        this, [this, list = std::move(list)] { done_(list); }, Qt::QueuedConnection);
  });
}

SourceListing::~SourceListing() {
  if (thread_.joinable()) thread_.join();
}

}  // namespace lexavo
