/*
 * Exercises the mesh library through its singleton: model files are written as JSON into a
 * temporary directory, fetched by name, and checked by vertex counts, bounds and colours. The same
 * instance also takes meshes registered from code and meshes merged from a ModelRenderer's parts.
 * Entries are cached, so ids, versions and addresses serve to tell a shared mesh from a rebuilt
 * one. Because the library and the log outlive a test, the fixture clears the captured log before
 * each test, and the library both before and after it.
 */
#include "platform/render/MeshLibrary.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/core/Log.h"

using namespace gp;

namespace {

struct RenderMeshLibrary : ::testing::Test {
    void SetUp() override {
        Log::SetQuiet(true);
        Log::ClearCaptured();
        // The process id keeps test processes running at the same time out of each other's
        // directories.
        dir = std::filesystem::temp_directory_path() / ("gulpora-models-" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
        lib.Clear();
        lib.SetModelDirectory(dir.string());
    }
    void TearDown() override {
        lib.Clear();
        // The singleton outlives the fixture, so it must not be left pointing at the directory
        // removed below.
        lib.SetModelDirectory(std::string(GULPORA_ASSET_DIR) + "/models");
        std::filesystem::remove_all(dir);
    }
    // The temporary stream closes at the end of the statement, so the file is complete before a
    // Get reads it.
    void Write(const std::string& name, const std::string& text) { std::ofstream(dir / (name + ".json")) << text; }
    MeshLibrary& lib = MeshLibrary::Instance();
    std::filesystem::path dir;
};

const glm::vec4 kMagenta{1, 0, 1, 1};

}  // namespace

TEST_F(RenderMeshLibrary, ModelPartsArePlacedTurnedScaledAndColoured) {
    Write("tree", R"({"parts": [
        {"primitive": "Cylinder", "position": [0, 0.5, 0], "scale": [0.2, 1, 0.2], "color": "#804020"},
        {"primitive": "cone", "position": [0, 1.5, 0], "rotation": [0, 45, 0], "color": [0.1, 0.6, 0.2]}]})");
    const MeshEntry& tree = lib.Get("tree");
    EXPECT_FALSE(tree.fallback);
    size_t cylinder = MeshBuilder::Cylinder().vertices.size();
    ASSERT_EQ(tree.data.vertices.size(), cylinder + MeshBuilder::Cone().vertices.size());
    EXPECT_NEAR(tree.bounds.min.y, 0.0f, 1e-5f);
    // The cone is one unit tall and centred at 1.5, so its tip is at 1.5 + 0.5 = 2.
    EXPECT_NEAR(tree.bounds.max.y, 2.0f, 1e-5f);
    EXPECT_NEAR(tree.bounds.max.x, 0.5f, 1e-3f);  // the cone's base, turned about Y
    EXPECT_NEAR(tree.data.vertices[0].color.r, 128.0f / 255.0f, 1e-5f);
    // Parts are appended in file order, so the cone's first vertex sits right after the cylinder's
    // last. The three-number colour gets alpha 1.
    EXPECT_EQ(tree.data.vertices[cylinder].color, glm::vec4(0.1f, 0.6f, 0.2f, 1.0f));
    EXPECT_EQ(&lib.Get("tree"), &tree) << "read once, then cached";
}

TEST_F(RenderMeshLibrary, MissingOrMalformedModelsBecomeAMagentaBoxLoggedOnce) {
    const std::pair<const char*, const char*> kBad[] = {
        {"truncated", R"({"parts": [{"primitive": "Box")"},
        {"noParts", R"({"parts": []})"},
        {"unknownPrimitive", R"({"parts": [{"primitive": "Teapot"}]})"},
        {"shortVector", R"({"parts": [{"primitive": "Box", "scale": [1, 2]}]})"},
        {"badColour", R"({"parts": [{"primitive": "Box", "color": "red"}]})"},
    };
    for (auto [name, text] : kBad) Write(name, text);
    // A name with no file at all must end the same way as the malformed files.
    std::vector<std::string> names = {"neverWritten"};
    for (auto [name, text] : kBad) names.push_back(name);
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        Log::ClearCaptured();
        const MeshEntry& e = lib.Get(name);
        EXPECT_TRUE(e.fallback);
        // 24 is the vertex count of the box primitive.
        EXPECT_EQ(e.data.vertices.size(), 24u);
        EXPECT_EQ(e.data.vertices[0].color, kMagenta);
        // The second request must be answered without logging again, which the count of one below
        // proves.
        lib.Get(name);
        int lines = 0;
        // Adds 1 for each captured line that holds the name in single quotes.
        for (const std::string& l : Log::Captured()) lines += l.find("'" + name + "'") != std::string::npos;
        EXPECT_EQ(lines, 1);
    }
}

TEST_F(RenderMeshLibrary, RegisteredMeshesReplaceByNameAndChangeVersion) {
    const MeshEntry& a = lib.Register("custom", MeshBuilder::Box());
    // Id and version are copied now because registering the same name again may change the entry
    // that a refers to.
    uint32_t id = a.id;
    uint64_t version = a.version;
    const MeshEntry& b = lib.Register("custom", MeshBuilder::Sphere());
    EXPECT_EQ(b.id, id);
    EXPECT_NE(b.version, version);
    EXPECT_EQ(lib.Find("custom"), &b);
    EXPECT_EQ(lib.Find("notLoaded"), nullptr);
}

TEST_F(RenderMeshLibrary, TemplateSpellingIsReadAsFullExtents) {
    // The capsule primitive is half as wide as tall, so a full-extent size must double its width.
    Write("pill", R"({"parts": [{"shape": "capsule", "offset": [1, 0.5, 0], "size": [0.4, 1, 0.4], "color": "#ff0000"}]})");
    const MeshEntry& e = lib.Get("pill");
    ASSERT_FALSE(e.fallback);
    // The plain capsule is 0.5 wide, so reaching 0.4 takes a scale of 0.8, not 0.4.
    EXPECT_NEAR(e.bounds.size().x, 0.4f, 1e-3f);
    EXPECT_NEAR(e.bounds.size().y, 1.0f, 1e-3f);
    EXPECT_NEAR(e.bounds.center().x, 1.0f, 1e-3f);
    EXPECT_EQ(e.data.vertices.front().color, glm::vec4(1, 0, 0, 1));
}

TEST_F(RenderMeshLibrary, LooksWithEqualPartsShareOneMeshAndAnyChangeMakesAnother) {
    ModelRenderer a, b;
    PrimitivePart body{PrimitiveShape::Box, {0.5f, 0.2f, 0.3f}, {0, 0.1f, 0}, {0, 0, 0}, {0.8f, 0.2f, 0.2f, 1}};
    PrimitivePart wheel{PrimitiveShape::Cylinder, {0.1f, 0.05f, 0.1f}, {0.2f, 0.05f, 0.15f}, {90, 0, 0}, {0, 0, 0, 1}};
    a.parts = b.parts = {body, wheel};
    const MeshEntry* ea = lib.ForModel(a);
    ASSERT_NE(ea, nullptr);
    EXPECT_EQ(ea->id, lib.ForModel(b)->id);  // one batch for every car of a kind
    // Bounds span both parts: the body's top and the wheels' outer faces.
    EXPECT_NEAR(ea->bounds.max.y, 0.2f, 1e-3f);
    EXPECT_NEAR(ea->bounds.max.z, 0.175f, 1e-3f);

    // Each change touches one field of the first part, so a field left out of the comparison
    // between looks shows up by name.
    struct Change {
        const char* what;
        void (*apply)(PrimitivePart&);
    } changes[] = {
        {"colour", [](PrimitivePart& p) { p.color.g = 0.3f; }},
        {"size", [](PrimitivePart& p) { p.size.x = 0.6f; }},
        {"offset", [](PrimitivePart& p) { p.offset.y = 0.2f; }},
        {"rotation", [](PrimitivePart& p) { p.rotation.y = 10; }},
        {"shape", [](PrimitivePart& p) { p.shape = PrimitiveShape::Sphere; }},
    };
    for (const Change& c : changes) {
        ModelRenderer other;
        other.parts = a.parts;
        c.apply(other.parts[0]);
        EXPECT_NE(lib.ForModel(other)->id, ea->id) << c.what;
    }
}

TEST_F(RenderMeshLibrary, ALookNamesItsModelOrHasNothingToDraw) {
    Write("crate", R"({"parts": [{"primitive": "Box"}]})");
    ModelRenderer named, empty, missing;
    named.model = "crate";
    named.parts = {PrimitivePart{}};  // a model name wins over parts
    missing.model = "nowhere";
    EXPECT_EQ(lib.ForModel(named)->id, lib.Get("crate").id);
    EXPECT_EQ(lib.ForModel(empty), nullptr);
    EXPECT_TRUE(lib.ForModel(missing)->fallback);
    // The crate loads and the empty look returns null without logging, so the one line belongs to
    // the missing model.
    EXPECT_EQ(Log::Captured().size(), 1u);  // the missing model, once
}
