#pragma once

#include <QByteArray>
#include <QString>
#include <vector>

namespace fenvara {

// One key of an INI file with its value as written: without the spaces and tabs around it, and
// for a value in double quotes, without the quotes and with \\ and \" taken as \ and ".
struct ini_entry {
    QString section;
    QString key;
    QString value;
    bool quoted = false;
};

// Why a file cannot be read as it was written. Qt's settings would read each of these without a
// word, and read something else than the person wrote.
enum class ini_fault {
    none,
    // Neither UTF-8 nor UTF-16 text, as a whole (line 0) or in a line that names no key.
    not_text,
    // A line that is no blank line, no comment, no section and no key: Qt skips it, or reads it
    // as another key than it seems to name.
    unreadable_line,
    // The value of a key is no UTF-8 text (a file saved in GBK, say).
    value_not_text,
    // Qt would cut the value (at an unquoted ;, a NUL) or change it (the escapes of an unquoted
    // \, a quote inside the value, an escape in quotes other than \\ and \").
    value_changed,
    // The same key, in letter cases alike or not, written again with another value: Qt would
    // keep one of them without a word.
    conflicting,
};

struct ini_reading {
    // Each key once, in the spelling first written.
    std::vector<ini_entry> entries;
    // The first fault in the file; the reading stops there.
    ini_fault fault = ini_fault::none;
    // Counted from 1; 0 when the fault concerns the file as a whole.
    int line = 0;
    // The key of the fault as first written; empty when no key can be named.
    QString section;
    QString key;
};

// Reads the bytes of an INI file: UTF-8 with or without its byte-order mark, or UTF-16 of either
// byte order with its mark or, where the file begins with an ASCII character as the lines of an
// INI file do, without it. Sections and keys are matched without regard to letter case.
ini_reading read_ini_text(const QByteArray& bytes);

} // namespace fenvara
