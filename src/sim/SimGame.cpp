/*
 * Plays one level with the bot and turns it into a SimRow. PlayOneLevel boots the game, writes
 * level and wallet into the save, then alternates Frame and Observe until the level has ended, the
 * game quits or time runs out. Observe reads the globals after each frame and moves Watch from
 * started to over to ended, while an analytics listener adds up coins. A new GameManager instance
 * after game over is what marks the end. The row is complete only when the function returns true.
 */
#include "sim/SimGame.h"

#include <algorithm>
#include <cmath>

#include "app/Game.h"
#include "boss/BossBattle.h"
#include "hole/PlayerController.h"
#include "hole/Weapon.h"
#include "march/EolManager.h"
#include "march/PlayerStickman.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/publisher/Analytics.h"
#include "services/SaveManager.h"
#include "session/GameManager.h"
#include "session/LevelManager.h"

namespace gp::sim {
namespace {

// What one frame of watching learns about the level being played.
struct Watch {
    uint64_t levelScene = 0;  // GameManager instance of the level's scene; 0 until it exists
    bool started = false, over = false, ended = false;
    int holeLevel = 0;
    double haul = 0;  // the power of every weapon on the level at the first touch
    bool marchSeen = false;
    glm::vec3 marchStart{0};
};

// A missing, non-numeric or non-finite amount counts as 0, so one odd event cannot spoil the coin
// totals.
int64_t Amount(const AnalyticsEvent& e) {
    auto it = e.fields.find("amount");
    if (it == e.fields.end() || !it->is_number()) return 0;
    double v = it->get<double>();
    return std::isfinite(v) ? static_cast<int64_t>(std::llround(v)) : 0;
}

bool FieldIs(const AnalyticsEvent& e, const char* key, const char* value) {
    auto it = e.fields.find(key);
    return it != e.fields.end() && it->is_string() && it->get<std::string>() == value;
}

// Called once after each frame. It copies state out while the level's scene is still there, since
// the results are gone once the next scene replaces it.
void Observe(Watch& w, SimRow& row) {
    GameManager* gm = GameManager::gm;
    if (!gm) return;
    const uint64_t id = gm->GetInstanceID();
    if (w.levelScene == 0) w.levelScene = id;
    if (id != w.levelScene) {
        // A new level scene: the one we played has handed its result over.
        if (w.over) w.ended = true;
        // Leaves the row alone from here on, or the next level's fresh state would overwrite the
        // result.
        return;
    }
    const RunState& run = gm->run;
    PlayerController* pc = PlayerController::Instance;
    // The haul is summed once, at the first frame seen as started; a later sum could miss weapons
    // already swallowed.
    if (!w.started && run.started) {
        w.started = true;
        w.holeLevel = pc ? pc->holeLevel : 0;
        if (LevelManager* lm = gm->levelManager.get())
            for (const auto& weapon : lm->weapons)
                if (const Weapon* wp = weapon.get()) w.haul += wp->CollectibleScore;
    }
    if (!w.started) return;
    if (!w.over) {
        // Compares with the level last seen, so growth by several levels between two looks counts
        // as one size-up.
        if (pc && pc->holeLevel > w.holeLevel) {
            if (row.sizeUps == 0) row.firstSizeUp = run.gameplayDuration;
            ++row.sizeUps;
            w.holeLevel = pc->holeLevel;
        }
        if (!run.gameOver) return;
        w.over = true;
        row.seconds = run.gameplayDuration;
        // A bonus level without stars has no target: its whole haul is the measure.
        const double target = run.powerRequiredForThisLevel > 0 ? run.powerRequiredForThisLevel : w.haul;
        // 150 power against a target of 200 gives 75. Without a controller or a target the figure
        // is 0.
        row.percentOfTarget = pc && target > 0 ? 100.0 * pc->totalPower / target : 0.0;
        row.finale = run.isBonusLevel ? "bonus" : run.isBossLevel ? "boss" : "march";
    }
    // From game over on this runs in each frame until the scene changes, so the win flag and the
    // finale's figure keep following the finale as it plays out.
    row.won = run.isWin;
    if (row.finale == "boss") {
        if (BossBattle* b = gm->bossBattleManager.get()) row.damageOrDistance = b->FetchPercentDamage();
    } else if (row.finale == "march") {
        EolManager* eol = gm->eolManager.get();
        PlayerStickman* man = eol ? eol->_playerStickman.get() : nullptr;
        if (man) {
            glm::vec3 p = man->transform().position();
            if (!w.marchSeen) {
                w.marchSeen = true;
                w.marchStart = p;
            }
            // Measures over the ground from where the stickman was first seen: 3 along x and 4
            // along z make 5. The max below keeps the farthest point if he moves back.
            glm::vec2 d(p.x - w.marchStart.x, p.z - w.marchStart.z);
            row.damageOrDistance = std::max(row.damageOrDistance, static_cast<double>(glm::length(d)));
        }
    }
}

}  // namespace

bool PlayOneLevel(const PlayRequest& q, SimRow& row, std::string& error) {
    row = SimRow{};
    row.level = q.level;
    row.seed = q.seed;
    row.policy = q.policy.Name();
    row.tuning = q.tuningName;

    GameConfig c;
    c.headless = true;
    c.bot = true;
    c.saveDir = q.saveDir;
    c.tuningFile = q.tuningFile;
    c.seed = static_cast<unsigned long long>(q.seed);
    c.adsFill = q.adsFill;
    Log::SetStderrLevel(LogLevel::Warning);
    Game game(c);
    if (game.Boot(error) != BootStatus::Ok) return false;

    // The save decides the level; the boot scene has not read it yet.
    SaveManager::SaveInt(LevelManager::KEY_LEVEL, q.level);
    if (q.level > 0) SaveManager::SaveInt(GameManager::KEY_LEVEL0, 1);
    // The none and budget policies overwrite the wallet; the bot policy leaves what the save
    // holds, so coins carry over from earlier levels.
    if (q.policy.kind == Policy::Kind::None) SaveManager::SaveString("CoinsOwned", "0");
    if (q.policy.kind == Policy::Kind::Budget) SaveManager::SaveString("CoinsOwned", std::to_string(q.policy.coins));

    Watch w;
    game.analytics()->OnEvent.Add([&](const AnalyticsEvent& e) {
        GameManager* gm = GameManager::gm;
        // Ignores events from other scenes, and those before Observe has seen the level's scene
        // for the first time.
        if (!gm || w.levelScene == 0 || gm->GetInstanceID() != w.levelScene) return;
        // Spending counts as soon as that scene is known, so purchases before the run starts are
        // included, while income counts only after the start.
        if (e.type != "resource" || !FieldIs(e, "currency", "Coins")) return;
        if (FieldIs(e, "flow", "Sink"))
            row.coinsSpent += Amount(e);
        else if (FieldIs(e, "flow", "Source") && w.started)
            row.coinsEarned += Amount(e);
    });
    // Each frame gets the same step, so the pace of the game does not depend on how fast the
    // machine runs it.
    const float dt = 1.0f / 60.0f;
    while (!w.ended && !game.Done()) {
        if (Time::realtimeSinceStartup() > q.maxSeconds) {
            error = "level " + std::to_string(q.level) + " seed " + std::to_string(q.seed) + " did not end in " +
                    std::to_string(static_cast<int>(q.maxSeconds)) + " game seconds";
            game.Quit();
            return false;
        }
        game.Frame(dt);
        Observe(w, row);
    }
    // The game's own verdict: a win moves the stored level on (a bonus level too).
    if (w.ended && SaveManager::LoadInt(LevelManager::KEY_LEVEL, q.level) > q.level) row.won = true;
    game.Quit();
    // A game that quits on its own is a failure, even though the row may already hold part of a
    // result.
    if (!w.ended) {
        error = "the game quit before level " + std::to_string(q.level) + " ended";
        return false;
    }
    return true;
}

}  // namespace gp::sim
