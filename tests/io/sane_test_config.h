// SANE's configuration for tests that scan from SANE's "test" pseudo-device.
//
// libsane reads SANE_CONFIG_DIR once per process and keeps that folder, but reads dll.conf
// and test.conf in it again at every sane_init. So each test process gets one folder of its
// own, a copy of tests/fixtures/sane, set before the first sane_init; a test switches the
// device on or off, or changes the test device's settings, by rewriting the files there.
// LEXAVO_FIXTURES must name tests/fixtures; LEXAVO_SANE_TEST_BACKEND, when defined, the
// test backend's shared library.
//
// libsane unloads its backends at every sane_exit. The test backend leaks a buffer when a
// scan is cancelled or made at 1 bit; once unloaded, LeakSanitizer can no longer tell whose
// the leak was, and reports it under an unknown module. Keeping the backend loaded for the
// whole process (RTLD_NODELETE) lets the leak be named, and suppressed by name
// (tests/lsan.supp), without hiding leaks of the program's own.
#pragma once

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>
#include <dlfcn.h>

#include <cstdlib>
#include <stdexcept>

namespace lexavo::test_support {

class SaneTestConfig {
 public:
  // The process's folder; the first call sets SANE_CONFIG_DIR (before any sane_init).
  static SaneTestConfig& Instance() {
    static SaneTestConfig config;
    return config;
  }

  QString Folder() const { return dir_.path(); }

  // dll.conf lists the test device; test.conf is the fixture's plus `extra_lines`
  // (e.g. "three-pass true", "read-delay true").
  void UseTestDevice(const QStringList& extra_lines = {}) {
    Write("dll.conf", Fixture("dll.conf"));
    QByteArray test_conf = Fixture("test.conf");
    for (const QString& line : extra_lines) test_conf += line.toUtf8() + '\n';
    Write("test.conf", test_conf);
  }

  // An empty dll.conf: SANE finds no device.
  void UseNoDevice() { Write("dll.conf", "# no backends\n"); }

 private:
  SaneTestConfig() {
    if (!dir_.isValid()) throw std::runtime_error("cannot create a SANE configuration folder");
    // No trailing ':' : SANE then searches this folder only, never /etc/sane.d.
    setenv("SANE_CONFIG_DIR", QFile::encodeName(dir_.path()).constData(), 1);
    UseTestDevice();
#ifdef LEXAVO_SANE_TEST_BACKEND
    dlopen(LEXAVO_SANE_TEST_BACKEND, RTLD_NOW | RTLD_NODELETE);
#endif
  }

  static QByteArray Fixture(const char* name) {
    QFile file(QDir(QStringLiteral(LEXAVO_FIXTURES "/sane")).filePath(QString::fromLatin1(name)));
    if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error("missing fixture sane/" + std::string(name));
    return file.readAll();
  }

  void Write(const char* name, const QByteArray& content) {
    QFile file(QDir(dir_.path()).filePath(QString::fromLatin1(name)));
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(content) != content.size()) {
      throw std::runtime_error("cannot write " + std::string(name));
    }
  }

  QTemporaryDir dir_;
};

}  // namespace lexavo::test_support
