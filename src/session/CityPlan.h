#pragma once
// The city block drawn around and under a level: streets with their kerbs,
// pavements, markings and crossings, buildings, trees, lamps, benches,
// people, parked cars and the lanes moving cars drive, as authored in
// assets/city/<look>.json (one file per level look; "extends" names a file
// whose lists it adds to and whose colours it may override). Everything
// here is for the eye: it is baked into meshes the renderer draws and never
// becomes part of play.
#include <cstdint>
#include <glm/glm.hpp>
#include <map>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <vector>

namespace gp {

struct CityPlan {
    struct Road {
        glm::vec2 from{0.0f}, to{0.0f};  // along x or along z
        float width = 1.4f;              // kerb to kerb
        float pavement = 0.45f;          // each side, beyond the kerb
        bool dashed = true;              // centre line dashed, else solid; "none" clears both
        bool centreLine = true;
        std::vector<float> crossings;  // zebra crossings, distances from `from`
        bool avoidBuildings = false;   // left out where a level's building stands on it
        float spacing = 0.0f;          // left out when a kept street the same way runs closer than this
    };
    struct Strip {
        glm::vec4 rect{0.0f};  // x0, z0, x1, z1
        glm::vec4 color{1.0f};
    };
    struct Building {
        glm::vec2 at{0.0f};
        glm::vec3 size{1.0f};
        glm::vec4 color{1.0f}, roof{0.5f, 0.5f, 0.5f, 1.0f};
        std::string shape = "flat";  // flat, gable or tower
        float rotationY = 0.0f;
    };
    struct BuildingRow {
        glm::vec2 from{0.0f}, to{0.0f};
        float depth = 1.4f;
        glm::vec2 width{0.9f, 1.8f}, height{0.8f, 2.4f};
        float gap = 0.15f;
        std::vector<glm::vec4> colors, roofs;
        std::vector<std::string> shapes{"flat"};
        uint32_t seed = 1;
    };
    struct Prop {
        std::string kind;
        glm::vec2 at{0.0f};
        float rotationY = 0.0f;
        glm::vec4 color{1.0f};
    };
    struct PropRow {
        std::string kind;
        glm::vec2 from{0.0f}, to{0.0f};
        float every = 1.0f;
        float rotationY = 0.0f;
        std::vector<glm::vec4> colors;
        uint32_t seed = 1;
    };
    struct Lane {
        glm::vec2 from{0.0f}, to{0.0f};  // cars drive from `from` to `to`, then start again
        int cars = 3;
        float speed = 1.0f;  // world units a second
        std::vector<glm::vec4> colors;
    };

    glm::vec2 field{3.0f, 5.0f};  // half extents of the play area: moving cars stay out of it
    std::map<std::string, glm::vec4> colors;
    std::vector<Road> roads;
    std::vector<Strip> strips;
    std::vector<Building> buildings;
    std::vector<BuildingRow> buildingRows;
    std::vector<Prop> props;
    std::vector<PropRow> propRows;
    std::vector<Lane> traffic;

    static const std::vector<std::string>& PropKinds();
    // Adds `doc`'s content to `base` (its colours first, so its elements can
    // name them). A bad element is logged naming `file` and the key, and left out.
    // readColors false: its "colors" were taken already.
    static CityPlan Parse(const nlohmann::json& doc, const std::string& file, CityPlan base, bool readColors = true);
    static CityPlan Parse(const nlohmann::json& doc, const std::string& file);
    // assets/<relative>, following "extends"; empty (with a log line) when it cannot be read.
    static CityPlan Load(const std::string& relative);
    // A named colour, else white.
    glm::vec4 Color(const std::string& name) const;
};

}  // namespace gp
