// Readable GoogleTest output for Qt texts and captured message boxes.
#pragma once

#include <QString>

#include <ostream>

#include "ui/messages.h"

inline void PrintTo(const QString& s, std::ostream* os) {
    *os << '"' << s.toStdString() << '"';
}

namespace ui {
inline void PrintTo(const ShownMessage& m, std::ostream* os) {
    *os << "{\"" << m.text.toStdString() << "\", icon " << static_cast<int>(m.icon) << '}';
}
} // namespace ui
