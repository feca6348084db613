/*
 * Serves the ILadderManager interface from public containers that a test edits directly. Lookups
 * by board id read those containers as they stand, while the board and status loads just record
 * that they were asked for. Fill the containers first and call Answer afterwards, since a listener
 * of OnBoardUpdated may look the board up as soon as the event is raised.
 */
#pragma once
// Rating boards held in memory: a test fills a board, then announces it as the ratings service's
// answer would; every load the meta game asks for is remembered.

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "net/services/ladder_manager.h"

namespace Zestory::Testing {

class FakeLadderManager : public ILadderManager {
public:
    std::vector<std::string> boardLoads;
    int statusLoads = 0;
    std::map<std::string, std::vector<BoardRecord>> boards;
    std::map<std::string, BoardRecord> me;
    std::map<std::string, std::int64_t> endTimes;
    std::set<std::string> calculated;
    std::vector<std::string> userBoards;

    static BoardRecord Record(const std::string& userId, const std::string& name, std::int64_t rating,
                              std::uint32_t place = 0) {
        BoardRecord record;
        record.set_userid(userId);
        record.set_name(name);
        record.set_rating(rating);
        record.set_place(place);
        return record;
    }
    // Stores nothing itself, so a board not filled in beforehand is still null for a listener that
    // looks it up.
    void Answer(const std::string& boardId) { OnBoardUpdated.Raise(boardId, false); }

    void Init() override {}
    const std::vector<LadderEntry>* GetLadder(std::uint32_t) const override { return nullptr; }
    const LadderEntry* GetUserRating(std::uint32_t) const override { return nullptr; }
    const std::vector<LadderEntry>* GetPrevLadder(std::uint32_t) const override { return nullptr; }
    const LadderEntry* GetPrevUserRating(std::uint32_t) const override { return nullptr; }
    // Null means that the id has no entry; an entry without records gives a pointer to an empty
    // vector. The pointer leads into the map, so it ends with the board's entry.
    const std::vector<BoardRecord>* GetBoard(const std::string& id) const override {
        auto it = boards.find(id);
        return it == boards.end() ? nullptr : &it->second;
    }
    const BoardRecord* GetUserRecord(const std::string& id) const override {
        auto it = me.find(id);
        return it == me.end() ? nullptr : &it->second;
    }
    const std::vector<BoardRecord>* GetPrevBoard(const std::string&) const override { return nullptr; }
    const BoardRecord* GetPrevUserRecord(const std::string&) const override { return nullptr; }
    std::vector<std::string> GetUserBoards() const override { return userBoards; }
    // An id without an entry gives nullopt, which differs from a stored time of 0.
    std::optional<std::int64_t> TryGetBoardCalculationStartTime(const std::string& id) const override {
        auto it = endTimes.find(id);
        return it == endTimes.end() ? std::nullopt : std::optional<std::int64_t>(it->second);
    }
    bool IsBoardCalculated(const std::string& id) const override { return calculated.contains(id); }
    void LoadLadder(std::uint32_t, std::int32_t, std::uint32_t, bool) override {}
    void LoadUserRating(std::uint32_t, bool) override {}
    // Repeated loads of one id are all kept, in call order; the other arguments are dropped.
    void LoadBoard(const std::string& id, std::uint32_t, std::uint32_t, bool) override { boardLoads.push_back(id); }
    void LoadUserBoardsStatuses(std::uint32_t, std::uint32_t) override { ++statusLoads; }
    void Dispose() override {}
};

}  // namespace Zestory::Testing
