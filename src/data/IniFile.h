#pragma once

#include <QString>
#include <QStringList>

namespace abarrix {

// A Windows-style INI file such as the shop's Config.Ini. Sections and keys are matched ignoring
// letter case, a missing file or key reads as empty text, and writing keeps every other line
// (sections, keys, comments, their order and spelling) as it was. Files written on Windows in
// its ANSI code page are still read correctly; the file is always written back as UTF-8,
// atomically and readable by its owner only (it holds the scrambled database password).
class IniFile {
public:
    explicit IniFile(QString path);

    QString path() const { return m_path; }

    // Reads the file. A missing file is an empty INI, as Windows treats it; false (and the
    // reason in `error`) only when the file exists but cannot be read.
    bool load(QString* error = nullptr);
    // Writes the file atomically. False (and the reason in `error`) when it cannot be written.
    bool save(QString* error = nullptr);

    // The value of the first matching key of the first matching section; empty when missing.
    QString value(const QString& section, const QString& key) const;
    bool contains(const QString& section, const QString& key) const;
    // Replaces the key's value keeping its spelling, or adds the key (and the section) at the end.
    void setValue(const QString& section, const QString& key, const QString& value);

private:
    struct Location {
        int section = -1;  // line of the section header
        int end = -1;      // one past the section's last key line
        int key = -1;      // line of the key
    };
    Location find(const QString& section, const QString& key) const;

    QString m_path;
    QStringList m_lines;
    QString m_eol = QStringLiteral("\n");
};

}  // namespace abarrix
