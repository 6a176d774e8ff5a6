// Writes a table's rows in the binary table format: the int32 row count, then every row's columns in the
// schema's order, with the framework's table-format writers.
#pragma once

#include "foundation/framework/util.h"
#include "tools/tablec/schema.h"

namespace tablec {

// The rows must have passed the validator (every column present with its kind). A float column is
// rounded to single precision; a group key is written as its int.
Vessmark::Util::ByteList WriteTable(const TableSchema& table, const Json& rows);

}  // namespace tablec
