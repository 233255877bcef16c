#pragma once

#include "PeerTiming.h"

#include <QStringList>

// A benchmark of brimora-bench: run with the arguments after its name, prints
// its figures (and, where a peer tool exists, the ratio ours / peer) to stdout.
// Returns the process exit code; non-zero means a setup problem, never a slow run.
struct BenchCase {
    const char* name;
    const char* summary;
    int (*run)(const QStringList& arguments);
};

bool registerBench(const BenchCase& benchCase);

// A smoke run of bench/smoke: a benchmark whose input has a fixed size takes
// its smallest one then.
inline bool benchSmoke() { return peertiming::smokeRun(); }
template <typename T>
T fullOrSmoke(T full, T smoke)
{
    return benchSmoke() ? smoke : full;
}

#define BRIMORA_BENCH(identifier, summary, function) \
    static const bool identifier##Registered = registerBench({#identifier, summary, function})
