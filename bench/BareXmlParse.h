// The baseline of the SDK's XML reply benchmarks: the same bytes parsed into a libxml2 tree
// and freed, nothing read from it.
#pragma once

#include <benchmark/benchmark.h>
#include <libxml/parser.h>

#include <string>

inline void bareXmlParse(benchmark::State& state, std::string const& reply) {
    for (auto _ : state) {
        xmlDoc* const doc = xmlReadMemory(reply.data(), static_cast<int>(reply.size()), nullptr,
                                          nullptr, XML_PARSE_NONET);
        benchmark::DoNotOptimize(doc);
        xmlFreeDoc(doc);
    }
}
