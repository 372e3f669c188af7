#pragma once

#include <memory>

#include "macro/bc_functions.h"
#include "macro/bc_name_table.h"

// An N-argument function and the number of arguments it takes.
struct TbcNParamEntry {
  TNParamFunc func = nullptr;
  int count = 0;
};

// The names a parse can refer to. A variable's value lives in a cell of its
// own so that trees can keep pointing at it while its value changes.
struct TbcTables {
  TbcNameTable<std::unique_ptr<long double>> vars;
  TbcNameTable<TOneParamFunc> oneParam;
  TbcNameTable<TTwoParamFunc> twoParam;
  TbcNameTable<TbcNParamEntry> nParam;
};
