/*
 * Turns validated rows into one byte list: WriteTable puts the row count first, then hands each
 * cell to WriteValue, which picks the writer by the column's kind. It adds no column names or
 * kinds, so a reader has to know the same schema order.
 */
#include "tools/tablec/table_writer.h"

#include <string>
#include <vector>

namespace tablec {

using Vessmark::Util;

namespace {
void WriteValue(Util::ByteList& out, Kind kind, const Json& v) {
    switch (kind) {
        case Kind::Int:
            Util::WriteIntU(out, v.get<int32_t>());
            break;
        case Kind::Float:
            Util::WriteFloatU(out, static_cast<float>(v.get<double>()));
            break;
        case Kind::Double:
            Util::WriteDoubleU(out, v.get<double>());
            break;
        case Kind::String:
            Util::WriteStringU(out, v.get_ref<const std::string&>());
            break;
        case Kind::IntArray:
            Util::WriteIntArrayU(out, v.get<std::vector<int32_t>>());
            break;
        case Kind::FloatArray: {
            std::vector<float> values;
            // Elements are read as double and narrowed one by one, as a single Float cell is.
            for (const Json& e : v)
                values.push_back(static_cast<float>(e.get<double>()));
            Util::WriteFloatArrayU(out, values);
            break;
        }
        case Kind::StringArray:
            Util::WriteStringArrayU(out, v.get<std::vector<std::string>>());
            break;
    }
}
}  // namespace

Util::ByteList WriteTable(const TableSchema& table, const Json& rows) {
    Util::ByteList out;
    Util::WriteIntU(out, static_cast<int32_t>(rows.size()));
    for (const Json& row : rows) {
        // Walking the schema's columns instead of the row's keys fixes the output order. at()
        // throws if a column is absent.
        for (const ColumnSchema& c : table.columns)
            WriteValue(out, c.kind, row.at(c.name));
    }
    return out;
}

}  // namespace tablec
