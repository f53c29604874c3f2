#pragma once

#include "data/Database.h"
#include "foundation/Prompter.h"
#include "platform/DataRoot.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QQueue>
#include <QStringList>
#include <QTemporaryDir>

namespace abarrix::test {

// A fresh data root in a temporary folder, published as VENDALIA_HOME while the object lives.
class TempDataRoot {
public:
    TempDataRoot();
    ~TempDataRoot();
    platform::DataRoot root() const { return platform::DataRoot(m_dir.path()); }
    QString path() const { return m_dir.path(); }

private:
    QTemporaryDir m_dir;
    QByteArray m_previous;
    bool m_hadPrevious;
};

// Embedded-engine parameters for a database file.
ConnectionParams embeddedParams(const QString& file);

// A database of the current schema for one test: a copy of a template built once per process.
class TestDatabase {
public:
    // Copies the template to `file` (a path in the test's own folder) and opens it.
    explicit TestDatabase(const QString& file, const QString& connectionName = QStringLiteral("abarrix"));
    Database& db() { return m_db; }
    ConnectionParams params() const { return m_params; }
    // The path of the template database (created with the schema on first use).
    static QString templateFile();

private:
    ConnectionParams m_params;
    Database m_db;
};

// Records every message and answers questions from a queue. A question nobody scripted
// fails the running test.
class ScriptedPrompter : public Prompter {
public:
    struct Entry {
        Icon icon;
        QString text;
        QString caption;
        bool isQuestion;
    };

    void expectQuestion(bool answer) { m_answers.enqueue(answer); }

    void message(Icon icon, const QString& text, const QString& caption = {}) override;
    bool question(const QString& text, const QString& caption = {}, Icon icon = Icon::Question) override;
    bool warningQuestion(const QString& text) override;

    const QList<Entry>& entries() const { return m_entries; }
    QStringList texts() const;
    bool answersLeft() const { return !m_answers.isEmpty(); }
    void clear() { m_entries.clear(); m_answers.clear(); }

private:
    bool answer(const QString& text);
    QList<Entry> m_entries;
    QQueue<bool> m_answers;
};

}  // namespace abarrix::test
