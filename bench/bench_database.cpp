// Attaching to a database, and the raw insert + commit every other benchmark is measured against.
#include "Baseline.h"
#include "ServerSupport.h"
#include "TestSupport.h"

#include "data/Schema.h"

#include <QFile>
#include <QTemporaryDir>

using namespace abarrix;

namespace {

// A new shop database: the file, the schema, the attachment.
void AttachNewDatabase(benchmark::State& state)
{
    // The directory and the file made in it are removed when the function returns.
    QTemporaryDir dir;
    const ConnectionParams params = test::embeddedParams(dir.filePath(QStringLiteral("new.fdb")));
    Database db(QStringLiteral("bench-new"));
    bench::RatioToBaseline ratio(state);
    for (auto _ : state) {
        // Each iteration creates the file anew, so it starts with no file in place.
        Database::createDatabaseFile(params);
        db.open(params);
        Schema::upgrade(db);
        db.close();
        // The removal is kept out of the timing; without it the next createDatabaseFile would find
        // the old file.
        state.PauseTiming();
        QFile::remove(params.camino);
        state.ResumeTiming();
    }
}

// A register starting on an existing database: attach and run the first query.
void AttachExisting(benchmark::State& state, const ConnectionParams& params)
{
    Database db(QStringLiteral("bench-existing"));
    bench::RatioToBaseline ratio(state);
    for (auto _ : state) {
        // Opened and closed every iteration, so each timing covers a fresh attachment and its
        // first query.
        db.open(params);
        benchmark::DoNotOptimize(db.scalar(QStringLiteral("select VERSION from ESQUEMA")));
        db.close();
    }
}

void AttachExistingDatabase(benchmark::State& state)
{
    QTemporaryDir dir;
    test::TestDatabase target(dir.filePath(QStringLiteral("existing.fdb")), QStringLiteral("bench-target"));
    // Closed before timing, so each timed open is the only attachment to the file.
    target.db().close();
    AttachExisting(state, target.params());
}

void AttachExistingOnServer(benchmark::State& state, const test::TestServer& server)
{
    test::ServerDatabase target(server);
    target.db().close();
    AttachExisting(state, target.params());
}

void InsertCommitOn(benchmark::State& state, const QSqlDatabase& db)
{
    // Built before the ratio and the loop, so creating the table is not timed.
    bench::InsertCommit write(db);
    bench::RatioToBaseline ratio(state);
    for (auto _ : state)
        write.run();
}

void InsertCommitBaseline(benchmark::State& state)
{
    QTemporaryDir dir;
    test::TestDatabase target(dir.filePath(QStringLiteral("insert.fdb")), QStringLiteral("bench-insert"));
    // target stays alive until InsertCommitOn returns, which keeps the connection open for the
    // whole benchmark.
    InsertCommitOn(state, target.db().db());
}

void InsertCommitOnServer(benchmark::State& state, const test::TestServer& server)
{
    test::ServerDatabase target(server);
    InsertCommitOn(state, target.db().db());
}

}  // namespace

// Registered at static initialization; the server variants exist only when
// registerServerBenchmarks runs.
BENCHMARK(AttachNewDatabase)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(AttachExistingDatabase)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(InsertCommitBaseline)->Unit(benchmark::kMillisecond)->UseRealTime();

namespace abarrix::bench {

// The same measures over TCP, when ./test's server (scripts/fbserver.sh) is published.
void registerServerBenchmarks()
{
    // Read from the environment once; when no server is published, no benchmark is registered.
    static const std::optional<test::TestServer> server = test::TestServer::fromEnvironment();
    if (!server)
        return;
    benchmark::RegisterBenchmark("AttachExistingOnServer", AttachExistingOnServer, *server)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("InsertCommitOnServer", InsertCommitOnServer, *server)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
}

}  // namespace abarrix::bench
