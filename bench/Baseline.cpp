/*
 * Measures the cost of a one-row insert and commit on a private embedded database, and reports
 * benchmark times as a ratio to it. InsertCommit creates its table once. Each run() then opens a
 * transaction, prepares, binds and commits one row whose ID is one above the last. sampleBaseline
 * times such runs on a database built at its first call and kept for the process. RatioToBaseline
 * samples before and after a benchmark and stores their mean as counters, and RatioDisplayReporter
 * passes everything to the default display but prints that counter as a plain number.
 */
#include "Baseline.h"

#include "TestSupport.h"

#include <QElapsedTimer>
#include <QSqlError>
#include <QTemporaryDir>

#include <stdexcept>

namespace abarrix::bench {

namespace {

// Turns a failed Qt SQL call into an exception carrying the driver's error text, so a benchmark
// stops instead of timing failed work.
void check(bool ok, const QSqlError& error)
{
    if (!ok)
        throw std::runtime_error(error.text().toStdString());
}

const QString insertSql = QStringLiteral(
    "insert into BENCH_BASELINE (ID, NOMBRE, MONTO) values (:id, :nombre, :monto)");

}  // namespace

InsertCommit::InsertCommit(const QSqlDatabase& db) : m_db(db)
{
    QSqlQuery create(m_db);
    check(create.exec(QStringLiteral("create table BENCH_BASELINE (ID integer not null primary key,"
                                     " NOMBRE varchar(40), MONTO double precision)")),
          create.lastError());
}

void InsertCommit::run()
{
    check(m_db.transaction(), m_db.lastError());
    // Prepared inside the transaction: the driver ties a prepared statement to the
    // transaction it was prepared in, so it cannot be carried over to the next one.
    QSqlQuery insert(m_db);
    check(insert.prepare(insertSql), insert.lastError());
    // Incremented before binding, so the first row gets ID 1 and MONTO 1991.0, and each run a new
    // primary key.
    ++m_next;
    insert.bindValue(QStringLiteral(":id"), m_next);
    insert.bindValue(QStringLiteral(":nombre"), QStringLiteral("Producto de prueba"));
    insert.bindValue(QStringLiteral(":monto"), 1990.0 + m_next);
    check(insert.exec(), insert.lastError());
    check(m_db.commit(), m_db.lastError());
}

double sampleBaseline(int rounds)
{
    // Built on the first call and reused by every later sample, so a sample times only inserts and
    // commits.
    static QTemporaryDir dir;
    static test::TestDatabase target(dir.filePath(QStringLiteral("baseline.fdb")),
                                     QStringLiteral("bench-baseline"));
    static InsertCommit write(target.db().db());
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < rounds; ++i)
        write.run();
    // Mean seconds per run: 15 runs in 30,000,000 ns give 0.03 / 15 = 0.002 s.
    return timer.nsecsElapsed() / 1e9 / rounds;
}

namespace {
constexpr int samplesPerSide = 15;
}

RatioToBaseline::RatioToBaseline(benchmark::State& state)
    : m_state(state), m_before(sampleBaseline(samplesPerSide))
{
}

RatioToBaseline::~RatioToBaseline()
{
    // Mean of the samples taken before and after the loop: 2 ms and 4 ms give 3 ms.
    const double baseline = (m_before + sampleBaseline(samplesPerSide)) / 2;
    // The framework divides by the measured time and multiplies by the iterations; inverted,
    // that is (time / iterations) / baseline.
    m_state.counters["xBaseline"] = benchmark::Counter(
        baseline, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    // 0.003 s gives 3000.
    m_state.counters["baseline_us"] = baseline * 1e6;
}

RatioDisplayReporter::RatioDisplayReporter() : m_display(benchmark::CreateDefaultDisplayReporter()) {}

bool RatioDisplayReporter::ReportContext(const Context& context)
{
    return m_display->ReportContext(context);
}

void RatioDisplayReporter::ReportRuns(const std::vector<Run>& runs)
{
    // A copy, because runs is const; the counter already holds the ratio, and with default flags
    // the display prints it as a number, not a rate.
    std::vector<Run> plain = runs;
    for (Run& run : plain) {
        const auto ratio = run.counters.find("xBaseline");
        if (ratio != run.counters.end())
            ratio->second.flags = benchmark::Counter::kDefaults;
    }
    m_display->ReportRuns(plain);
}

void RatioDisplayReporter::Finalize()
{
    m_display->Finalize();
}

}  // namespace abarrix::bench
