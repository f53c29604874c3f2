/*
 * Keeps an INI file as its list of text lines, so an edit changes only the lines it concerns.
 * load() decodes the bytes (UTF-8, else Windows-1252), records the line ending and splits the text
 * into m_lines. find() scans those lines for the first matching section and key, and value(),
 * contains() and setValue() all work from its result. save() writes every line back as UTF-8 with
 * the recorded ending.
 */
#include "data/IniFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

namespace abarrix {

namespace {

// Windows-1252 differs from Latin-1 only in 0x80..0x9F; unassigned bytes map to themselves,
// as Windows does.
const char16_t kCp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

QString fromWindows1252(const QByteArray& bytes)
{
    QString text;
    // One byte always gives exactly one UTF-16 unit, so the final size is known before the loop.
    text.reserve(bytes.size());
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        // Bytes below 0x80, and from 0xA0 up, keep their value as the code point. The 32 bytes in
        // between index the table from zero; for example, byte 0x85 reads entry 5.
        text.append(b >= 0x80 && b < 0xA0 ? QChar(kCp1252High[b - 0x80]) : QChar(b));
    }
    return text;
}

// UTF-8 when the bytes are valid UTF-8 (a BOM is dropped), otherwise the Windows ANSI code page.
QString decode(QByteArray bytes)
{
    // The BOM is removed from the bytes themselves, so neither the UTF-8 result nor the fallback
    // contains it.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    QStringDecoder utf8(QStringDecoder::Utf8);
    const QString text = utf8.decode(bytes);
    // One invalid sequence anywhere sends the whole file to the fallback, so a file is never
    // decoded half one way and half the other.
    return utf8.hasError() ? fromWindows1252(bytes) : text;
}

bool parseSection(const QString& line, QString* name)
{
    const QString t = line.trimmed();
    if (!t.startsWith(QLatin1Char('[')))
        return false;
    // With no closing bracket the name runs to the end of the line, so "[Datos" still names
    // section "Datos".
    const qsizetype close = t.indexOf(QLatin1Char(']'));
    *name = t.mid(1, close < 0 ? -1 : close - 1).trimmed();
    return true;
}

bool parseKey(const QString& line, QString* key, QString* value = nullptr)
{
    const QString t = line.trimmed();
    const qsizetype eq = t.indexOf(QLatin1Char('='));
    // eq <= 0 rejects lines with no '=' and lines whose trimmed text begins with it, which would
    // be an empty key. A line starting with ';' is a comment even when it holds '='.
    if (eq <= 0 || t.startsWith(QLatin1Char(';')))
        return false;
    *key = t.left(eq).trimmed();
    if (value) {
        // Spaces around the value are dropped before the quote check, so  x = "a b"  reads as a b.
        // A value that is a single quote character is kept.
        QString v = t.mid(eq + 1).trimmed();
        // Windows drops one pair of matching quotes around a value.
        if (v.size() >= 2 && v.front() == v.back()
            && (v.front() == QLatin1Char('"') || v.front() == QLatin1Char('\'')))
            v = v.mid(1, v.size() - 2);
        *value = v;
    }
    return !key->isEmpty();
}

bool sameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

}  // namespace

IniFile::IniFile(QString path) : m_path(std::move(path)) {}

bool IniFile::load(QString* error)
{
    // m_lines is emptied first, so a missing or unreadable file keeps no lines from an earlier
    // load.
    m_lines.clear();
    // A missing file leaves m_eol as it was, which is "\n" for a new object.
    if (!QFileInfo::exists(m_path))
        return true;
    QFile file(m_path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        if (error)
            *error = file.errorString();
        return false;
    }
    // The ending is taken from the raw bytes: a single "\r\n" anywhere makes every line be written
    // back with "\r\n".
    m_eol = bytes.contains("\r\n") ? QStringLiteral("\r\n") : QStringLiteral("\n");
    QString text = decode(bytes);
    // Removing every '\r' before splitting lets one split on '\n' handle both endings.
    text.remove(QLatin1Char('\r'));
    m_lines = text.split(QLatin1Char('\n'));
    // A file ending in a newline splits into a last empty string: "a\nb\n" gives "a", "b", "".
    // Dropping it keeps save() from adding a blank line.
    if (!m_lines.isEmpty() && m_lines.last().isEmpty())
        m_lines.removeLast();
    return true;
}

bool IniFile::save(QString* error)
{
    // QSaveFile writes to a temporary file and replaces m_path only on commit(), so a failed save
    // leaves the old file in place.
    QSaveFile file(m_path);
    // The owner-only permission is set before any content is written.
    bool ok = file.open(QIODevice::WriteOnly)
        && file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    for (const QString& line : std::as_const(m_lines)) {
        if (!ok)
            break;
        // Every line, the last one included, is followed by m_eol, so an empty m_lines gives an
        // empty file.
        ok = file.write((line + m_eol).toUtf8()) >= 0;
    }
    // commit() is reached only when the open, the permission change and every write succeeded.
    ok = ok && file.commit();
    if (!ok) {
        if (error)
            *error = file.errorString();
        file.cancelWriting();
    }
    return ok;
}

// All fields stay -1 when the section is missing. When only the key is missing, section is set and
// key stays -1. end starts one past the header, so new keys in an empty section go right after it.
// It then moves to one past each key line of the section, so blank or comment lines after the last
// key stay after any keys added later.
IniFile::Location IniFile::find(const QString& section, const QString& key) const
{
    Location at;
    for (int i = 0; i < m_lines.size(); ++i) {
        QString name;
        if (parseSection(m_lines[i], &name)) {
            if (at.section >= 0)
                break;  // only the first section of that name counts, as on Windows
            if (sameName(name, section))
                at = {i, i + 1, -1};
            continue;
        }
        // Lines before the matching section, and lines that are neither a header nor a key, are
        // skipped. Here name is reused for the key's name.
        if (at.section < 0 || !parseKey(m_lines[i], &name))
            continue;
        at.end = i + 1;
        // Only the first matching key is kept, but scanning goes on so that end still reaches the
        // section's last key.
        if (at.key < 0 && sameName(name, key))
            at.key = i;
    }
    return at;
}

QString IniFile::value(const QString& section, const QString& key) const
{
    const Location at = find(section, key);
    QString name, value;
    // value stays empty for a missing key, exactly as for a key with an empty value; contains()
    // tells the two apart.
    if (at.key >= 0)
        parseKey(m_lines[at.key], &name, &value);
    return value;
}

bool IniFile::contains(const QString& section, const QString& key) const
{
    return find(section, key).key >= 0;
}

void IniFile::setValue(const QString& section, const QString& key, const QString& value)
{
    const Location at = find(section, key);
    if (at.key >= 0) {
        QString spelled;
        // The line is rebuilt without the spaces that may have surrounded '=': setting "Clave = 1"
        // to 2 gives "Clave=2".
        parseKey(m_lines[at.key], &spelled);
        m_lines[at.key] = spelled + QLatin1Char('=') + value;
    } else if (at.section >= 0) {
        m_lines.insert(at.end, key + QLatin1Char('=') + value);
    } else {
        // A blank separator line goes before the new section only when the file has lines and its
        // last line is not blank.
        if (!m_lines.isEmpty() && !m_lines.last().trimmed().isEmpty())
            m_lines.append(QString());
        m_lines.append(QLatin1Char('[') + section + QLatin1Char(']'));
        m_lines.append(key + QLatin1Char('=') + value);
    }
}

}  // namespace abarrix
