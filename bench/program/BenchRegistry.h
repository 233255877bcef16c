#pragma once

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

#define BRIMORA_BENCH(identifier, summary, function) \
    static const bool identifier##Registered = registerBench({#identifier, summary, function})
