#pragma once
// Checks authored level patterns before anyone plays them: every file loads
// cleanly, every template exists, every weapon lies on the ground and fits a
// hole the level can grow, and the swallowable weapons reach the target.
#include <string>
#include <vector>

namespace gp::sim {

struct ValidationIssue {
    std::string file;  // the pattern file
    std::string item;  // "placement 12 'Nuke'"; empty for the file as a whole
    std::string message;
    std::string Text() const;  // "file: item: message"
};

struct ValidationResult {
    int patterns = 0;  // files checked
    std::vector<ValidationIssue> issues;
    bool ok() const { return issues.empty(); }
};

// `contentRoot` is laid out like assets/ (levels/<folder>/Level_*.json); the
// templates and tables it lacks come from assets/. Every folder of its
// levels/ is checked.
ValidationResult ValidateContent(const std::string& contentRoot);

}  // namespace gp::sim
