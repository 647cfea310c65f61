#pragma once

#include <QByteArray>
#include <QString>
#include <string>

namespace vane {

// Text inside the programs is Latin-1 bytes; Qt's strings are converted only at the edge.
inline QString FromLatin1(const std::string &s) {
  return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size()));
}

inline std::string ToLatin1(const QString &s) {
  const QByteArray b = s.toLatin1();
  return std::string(b.constData(), static_cast<size_t>(b.size()));
}

}  // namespace vane
