/*
 * Turns a script into a list of statements in two passes. stripComments() removes comments and
 * keeps string literals intact, then splitSqlScript() scans the result for the current terminator
 * outside quotes. Each piece goes through the take lambda, which changes the terminator (SET
 * TERM), drops the piece (COMMIT or empty) or keeps it.
 */
#include "data/SqlScript.h"

#include <QRegularExpression>

namespace abarrix {

namespace {

// Removes "--" line comments and "/* */" block comments outside string literals.
QString stripComments(const QString& s)
{
    QString out;
    out.reserve(s.size());
    bool inString = false;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s[i];
        if (inString) {
            out += c;
            // A doubled quote inside a literal closes and reopens it at once, so 'it''s' stays one
            // literal.
            if (c == QLatin1Char('\''))
                inString = false;
            continue;
        }
        if (c == QLatin1Char('\'')) {
            inString = true;
            out += c;
        } else if (c == QLatin1Char('-') && i + 1 < s.size() && s[i + 1] == QLatin1Char('-')) {
            // The loop stops on the '\n' itself. One '\n' is written and the for loop's ++i steps
            // past the original, so line breaks survive for the anchored regexes used later.
            while (i < s.size() && s[i] != QLatin1Char('\n'))
                ++i;
            out += QLatin1Char('\n');
        } else if (c == QLatin1Char('/') && i + 1 < s.size() && s[i + 1] == QLatin1Char('*')) {
            const qsizetype end = s.indexOf(QLatin1String("*/"), i + 2);
            // i lands on the closing '/', which ++i then skips. An unclosed block drops the rest
            // of the text. The space keeps the words on either side apart.
            i = end < 0 ? s.size() : end + 1;
            out += QLatin1Char(' ');
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace

QStringList splitSqlScript(const QString& script)
{
    static const QRegularExpression setTerm(QStringLiteral("^\\s*SET\\s+TERM\\s+(\\S+)\\s*$"),
                                            QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression commit(QStringLiteral("^\\s*COMMIT(\\s+WORK)?\\s*$"),
                                           QRegularExpression::CaseInsensitiveOption);
    const QString text = stripComments(script);
    QStringList statements;
    QString terminator = QStringLiteral(";");
    qsizetype pos = 0;
    bool inString = false;
    qsizetype start = 0;
    auto take = [&](qsizetype end) {
        QString stmt = text.mid(start, end - start).trimmed();
        // start moves past the terminator that ended this piece, before any SET TERM changes it.
        start = end + terminator.size();
        if (stmt.isEmpty())
            return;
        // The regex is matched against the whole trimmed piece, with the terminator already cut
        // off. So "SET TERM ^ ;" arrives as "SET TERM ^" and sets "^", and a later "SET TERM ; ^"
        // arrives as "SET TERM ;" and sets ";" back.
        if (auto m = setTerm.match(stmt); m.hasMatch()) {
            terminator = m.captured(1);
            return;
        }
        if (!commit.match(stmt).hasMatch())
            statements << stmt;
    };
    while (pos < text.size()) {
        if (text[pos] == QLatin1Char('\'')) {
            inString = !inString;
        } else if (!inString && text.mid(pos, terminator.size()) == terminator) {
            // SET TERM is always ended by the terminator that is current before it.
            take(pos);
            // Scanning resumes just after the terminator, so a multi-character terminator is never
            // partly matched again.
            pos = start;
            continue;
        }
        ++pos;
    }
    // Text after the last terminator becomes a final statement. When the script ends with a
    // terminator, start is past the end and the piece is empty, so nothing is added.
    take(text.size());
    return statements;
}

}  // namespace abarrix
