/*
 * Provides fixtures for tests. A temporary data root is published through VENDALIA_HOME, and the
 * variable's earlier state is restored on destruction. Databases for the embedded engine are
 * copied from a schema template that is built once. A prompter records every message and answers
 * questions from a queue the test fills beforehand.
 */
#include "TestSupport.h"

#include "data/Schema.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTest>

namespace abarrix::test {

TempDataRoot::TempDataRoot()
    : m_previous(qgetenv("VENDALIA_HOME")), m_hadPrevious(qEnvironmentVariableIsSet("VENDALIA_HOME"))
{
    qputenv("VENDALIA_HOME", m_dir.path().toUtf8());
}

TempDataRoot::~TempDataRoot()
{
    // m_hadPrevious tells a variable that was set to an empty value apart from one that was never
    // set, so each is restored as it was.
    if (m_hadPrevious)
        qputenv("VENDALIA_HOME", m_previous);
    else
        qunsetenv("VENDALIA_HOME");
}

ConnectionParams embeddedParams(const QString& file)
{
    return ConnectionParams{QString(), file, QStringLiteral("SYSDBA"), QStringLiteral("pinecones")};
}

QString TestDatabase::templateFile()
{
    // Function-local statics build the template on the first call only; the static folder keeps
    // the file alive until the process exits.
    static QTemporaryDir dir;
    static const QString file = [] {
        const QString path = dir.path() + QStringLiteral("/template.fdb");
        const ConnectionParams params = embeddedParams(path);
        Database::createDatabaseFile(params);
        Database db(QStringLiteral("template"));
        db.open(params);
        Schema::upgrade(db);
        db.close();
        return path;
    }();
    return file;
}

TestDatabase::TestDatabase(const QString& file, const QString& connectionName)
    : m_params(embeddedParams(file)), m_db(connectionName)
{
    QDir().mkpath(QFileInfo(file).absolutePath());
    // QFile::copy fails when the target exists, so a leftover file from an earlier run is removed
    // first.
    QFile::remove(file);
    if (!QFile::copy(templateFile(), file))
        throw DbError(QStringLiteral("cannot copy template database to ") + file);
    // The copy takes the template's permissions, so owner read-write is set to let the engine
    // write it.
    QFile(file).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    m_db.open(m_params);
}

void ScriptedPrompter::message(Icon icon, const QString& text, const QString& caption)
{
    m_entries.append({icon, text, caption, false});
}

bool ScriptedPrompter::answer(const QString& text)
{
    if (m_answers.isEmpty()) {
        // qFail records the failure without stopping the caller, so false is returned as the
        // answer.
        QTest::qFail(qPrintable(QStringLiteral("unexpected question: ") + text), __FILE__, __LINE__);
        return false;
    }
    // Answers are used in the order expectQuestion queued them.
    return m_answers.dequeue();
}

bool ScriptedPrompter::question(const QString& text, const QString& caption, Icon icon)
{
    m_entries.append({icon, text, caption, true});
    return answer(text);
}

bool ScriptedPrompter::warningQuestion(const QString& text)
{
    m_entries.append({Icon::Warning, text, QStringLiteral("ADVERTENCIA"), true});
    return answer(text);
}

QStringList ScriptedPrompter::texts() const
{
    QStringList out;
    for (const Entry& e : m_entries)
        out << e.text;
    return out;
}

}  // namespace abarrix::test
