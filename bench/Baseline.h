#pragma once

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include <QSqlDatabase>

namespace abarrix::bench {

// The raw cost of one write, the unit every benchmark is compared against: a one-row insert
// and commit straight through the QIBASE driver (prepared statement, bound values, explicit
// transaction) into a small table of its own.
class InsertCommit {
public:
    // Creates the table BENCH_BASELINE on this connection.
    explicit InsertCommit(const QSqlDatabase& db);
    // Starts a transaction, prepares the insert, binds one row's values, executes, commits.
    void run();

private:
    QSqlDatabase m_db;
    int m_next = 0;
};

// Seconds of one InsertCommit on the process's own embedded baseline database: the mean of
// `rounds` runs taken now.
double sampleBaseline(int rounds);

// Publishes the counters "xBaseline" (this benchmark's real time per iteration divided by the
// baseline) and "baseline_us". Create it right before the benchmark loop: it samples the baseline
// then and again when it goes out of scope, so both sides of the ratio see the same moment of a
// shared machine, whose disk latency swings several times over within a minute. Register the
// benchmark with UseRealTime(): database work waits on the disk more than on the CPU.
class RatioToBaseline {
public:
    explicit RatioToBaseline(benchmark::State& state);
    ~RatioToBaseline();
    RatioToBaseline(const RatioToBaseline&) = delete;
    RatioToBaseline& operator=(const RatioToBaseline&) = delete;

private:
    benchmark::State& m_state;
    double m_before;
};

// The display reporter chosen by --benchmark_format, showing xBaseline as the plain ratio it
// is (the framework computes it as an inverted rate and would print it in seconds).
class RatioDisplayReporter : public benchmark::BenchmarkReporter {
public:
    RatioDisplayReporter();
    bool ReportContext(const Context& context) override;
    void ReportRuns(const std::vector<Run>& runs) override;
    void Finalize() override;

private:
    std::unique_ptr<benchmark::BenchmarkReporter> m_display;
};

}  // namespace abarrix::bench
