#include "data/tables/config_mgr.h"

#include <fmt/format.h>

#include <algorithm>
#include <exception>

#include "engine/resources/resources.h"
#include "foundation/framework/log.h"

namespace Vessmark {

const BaseConfig* ConfigTable::Get(int id) const {
    auto it = byId_.find(id);
    return it == byId_.end() ? nullptr : it->second;
}

bool ConfigTable::Add(std::unique_ptr<BaseConfig> record) {
    if (!byId_.emplace(record->id, record.get()).second) return false;
    rows_.push_back(std::move(record));
    return true;
}

void ConfigTable::Reserve(size_t records) {
    rows_.reserve(records);
    byId_.reserve(records);
}

ConfigTable& ConfigMgr::Ensure(const RecordType& type) {
    if (auto it = m_allConfig.find(type.type); it != m_allConfig.end()) return *it->second;
    // Registered before the first byte is read: a look-up of this table from inside its own read sees
    // the records read so far instead of starting a second read.
    ConfigTable& table = *m_allConfig.emplace(type.type, std::make_unique<ConfigTable>()).first->second;
    Read(type, table);
    return table;
}

void ConfigMgr::Read(const RecordType& type, ConfigTable& table) {
    if (!type.info) {
        Log::Error("加载配置失败:" + type.name);
        return;
    }
    const std::string_view path = type.info->Path();
    const auto* asset = engine::Resources::Load<engine::TextAsset>(path);
    if (!asset) {
        Log::Error(fmt::format("加载配置失败:{} (no resource \"{}\")", type.name, path));
        return;
    }
    // The asset stays in the resource cache for the whole run, so the bytes do not move while nested
    // reads load other tables.
    const Util::Bytes data(asset->bytes());
    int index = 0;
    int32_t count = 0;
    try {
        count = Util::ReadIntU(data, index);
    } catch (const std::exception& e) {
        Log::Error(fmt::format("加载配置失败:{} (no record count: {})", type.name, e.what()));
        return;
    }
    // Every record holds at least its 4-byte id, which bounds what a damaged count can ask for.
    table.Reserve(std::min(static_cast<size_t>(std::max(count, 0)), data.size() / 4));
    for (int32_t n = 0; n < count; ++n) {
        std::unique_ptr<BaseConfig> record = type.make();
        try {
            record->Serialize(data, index);
        } catch (const std::exception& e) {
            // The partial record is dropped; the whole ones before it stay.
            Log::Error(fmt::format("加载配置失败:{} (record {} of {} is cut short: {}; {} records kept)",
                                   type.name, n + 1, count, e.what(), table.size()));
            return;
        }
        if (table.Get(record->id)) {
            Log::Error("存在重复配置:" + record->ToString());
            continue;
        }
        table.Add(std::move(record));
    }
}

}  // namespace Vessmark
