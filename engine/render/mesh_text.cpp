/*
 * Reads and writes meshes as lines of text. ParseMeshText hands the text to a one-use Parser,
 * whose Run strips comments, splits each line into words and passes them to the handler for their
 * keyword. The header has to come first and the attributes line before any vertex, because it
 * fixes how many numbers a vertex has and which list each goes to. The first error stops the run
 * and is returned instead of the mesh; otherwise Finish checks the indices and fills in missing
 * normals. WriteMeshText emits the same kinds of line in that order.
 */
#include "engine/render/mesh_text.h"

#include <charconv>
#include <cmath>
#include <vector>

namespace lumora::engine {
namespace {

enum class Attribute { Position, Normal, Uv, Color };

struct AttributeInfo {
  std::string_view name;
  int size;
};

// In the order of Attribute, since Info and Attributes turn an enum value into a position here and
// back.
constexpr AttributeInfo kAttributes[] = {{"position", 3}, {"normal", 3}, {"uv", 2}, {"color", 4}};

const AttributeInfo& Info(Attribute a) { return kAttributes[static_cast<int>(a)]; }

// The words are views into the line, so they last only as long as the text given to the parser. A
// '\r' counts as a blank, which lets files with "\r\n" line ends parse.
std::vector<std::string_view> SplitWords(std::string_view line) {
  std::vector<std::string_view> words;
  std::size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    const std::size_t start = i;
    while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
    if (i > start) words.push_back(line.substr(start, i - start));
  }
  return words;
}

std::string Quoted(std::string_view word) {
  std::string out;
  out.reserve(word.size() + 2);
  out += '"';
  out += word;
  out += '"';
  return out;
}

// The whole word has to be a number, so "1.5x" fails. from_chars also reads "inf" and "nan", which
// the isfinite test turns away.
bool ParseFloat(std::string_view word, float& out) {
  const char* end = word.data() + word.size();
  auto [ptr, ec] = std::from_chars(word.data(), end, out);
  return ec == std::errc{} && ptr == end && std::isfinite(out);
}

// The target is unsigned, so "-1" is rejected, and 4294967296 fails because it does not fit 32
// bits.
bool ParseIndex(std::string_view word, std::uint32_t& out) {
  const char* end = word.data() + word.size();
  auto [ptr, ec] = std::from_chars(word.data(), end, out);
  return ec == std::errc{} && ptr == end;
}

class Parser {
 public:
  MeshTextResult Run(std::string_view text) {
    std::size_t pos = 0;
    // The last line may lack a '\n': eol is then text.size() and pos ends one past it, which stops
    // the loop. With `<=` an empty text still counts as one blank line.
    while (pos <= text.size() && error_.empty()) {
      std::size_t eol = text.find('\n', pos);
      if (eol == std::string_view::npos) eol = text.size();
      ++lineNumber_;
      std::string_view line = text.substr(pos, eol - pos);
      if (const std::size_t hash = line.find('#'); hash != std::string_view::npos) {
        line = line.substr(0, hash);
      }
      const auto words = SplitWords(line);
      if (!words.empty()) Line(words);
      pos = eol + 1;
    }
    if (error_.empty()) Finish();
    if (!error_.empty()) return {std::nullopt, error_};
    return {std::move(mesh_), {}};
  }

 private:
  void Fail(std::string message) {
    if (error_.empty()) error_ = "line " + std::to_string(lineNumber_) + ": " + message;
  }

  void Line(const std::vector<std::string_view>& words) {
    const std::string_view keyword = words[0];
    if (!sawHeader_) {
      if (keyword != "lumora-mesh") return Fail("expected the header \"lumora-mesh 1\"");
      if (words.size() != 2 || words[1] != "1") return Fail("unsupported mesh format version");
      sawHeader_ = true;
    } else if (keyword == "attributes") {
      Attributes(words);
    } else if (keyword == "v") {
      Vertex(words);
    } else if (keyword == "t") {
      Triangle(words);
    } else {
      Fail("unknown keyword " + Quoted(keyword));
    }
  }

  void Attributes(const std::vector<std::string_view>& words) {
    if (!attributes_.empty()) return Fail("attributes given twice");
    for (std::size_t i = 1; i < words.size(); ++i) {
      bool known = false;
      for (int a = 0; a < 4; ++a) {
        if (kAttributes[a].name != words[i]) continue;
        known = true;
        for (Attribute seen : attributes_) {
          if (seen == static_cast<Attribute>(a)) {
            return Fail("attribute " + Quoted(words[i]) + " listed twice");
          }
        }
        attributes_.push_back(static_cast<Attribute>(a));
        // The count Vertex insists on: "position uv" gives 3 + 2 = 5.
        floatsPerVertex_ += kAttributes[a].size;
      }
      if (!known) return Fail("unknown attribute " + Quoted(words[i]));
    }
    // A bare "attributes" line also fails here, as it lists no position.
    bool hasPosition = false;
    for (Attribute a : attributes_) hasPosition = hasPosition || a == Attribute::Position;
    if (!hasPosition) Fail("attributes must include position");
  }

  void Vertex(const std::vector<std::string_view>& words) {
    if (attributes_.empty()) return Fail("vertex before the attributes line");
    if (static_cast<int>(words.size()) - 1 != floatsPerVertex_) {
      return Fail("vertex has " + std::to_string(words.size() - 1) + " numbers, expected " +
                  std::to_string(floatsPerVertex_));
    }
    // An attribute can be listed only once, so a vertex has at most 3 + 3 + 2 + 4 = 12 numbers.
    float f[16];
    for (int i = 0; i < floatsPerVertex_; ++i) {
      if (!ParseFloat(words[static_cast<std::size_t>(i) + 1], f[i])) {
        return Fail(Quoted(words[static_cast<std::size_t>(i) + 1]) + " is not a finite number");
      }
    }
    int at = 0;
    // The numbers follow the order of the attributes line: for "uv position", f[0] and f[1] go to
    // uvs and f[2] to f[4] to positions. Each listed attribute grows by one entry a vertex, which
    // keeps the lists equally long.
    for (Attribute a : attributes_) {
      const float* v = f + at;
      switch (a) {
        case Attribute::Position:
          mesh_.positions.push_back({v[0], v[1], v[2]});
          break;
        case Attribute::Normal:
          mesh_.normals.push_back({v[0], v[1], v[2]});
          break;
        case Attribute::Uv:
          mesh_.uvs.push_back({v[0], v[1]});
          break;
        case Attribute::Color:
          mesh_.colors.push_back({v[0], v[1], v[2], v[3]});
          break;
      }
      at += Info(a).size;
    }
  }

  void Triangle(const std::vector<std::string_view>& words) {
    if (words.size() != 4) return Fail("a triangle needs three vertex indices");
    for (std::size_t i = 1; i < 4; ++i) {
      std::uint32_t index = 0;
      if (!ParseIndex(words[i], index)) {
        return Fail(Quoted(words[i]) + " is not a vertex index");
      }
      // Not compared with the vertex count yet, so a triangle may come before the vertices it
      // uses; Finish does that.
      mesh_.indices.push_back(index);
    }
    triangleLines_.push_back(lineNumber_);
  }

  void Finish() {
    if (!sawHeader_) {
      error_ = "empty mesh file";
      return;
    }
    if (mesh_.indices.empty()) {
      error_ = "the mesh has no triangles";
      return;
    }
    const std::size_t vertexCount = mesh_.positions.size();
    for (std::size_t i = 0; i < mesh_.indices.size(); ++i) {
      if (mesh_.indices[i] >= vertexCount) {
        // Goes back to the line that held the index, for Fail to name: index 7 belongs to triangle
        // 7 / 3 = 2.
        lineNumber_ = triangleLines_[i / 3];
        return Fail("vertex index " + std::to_string(mesh_.indices[i]) + " is out of range (" +
                    std::to_string(vertexCount) + " vertices)");
      }
    }
    // Has to follow the range check, since the normals are worked out from the vertices the
    // indices point at.
    if (mesh_.normals.empty()) mesh_.RecalculateNormals();
  }

  MeshData mesh_;
  std::vector<Attribute> attributes_;
  // One line number for every three entries in mesh_.indices.
  std::vector<int> triangleLines_;
  int floatsPerVertex_ = 0;
  int lineNumber_ = 0;
  bool sawHeader_ = false;
  std::string error_;
};

void AppendFloat(std::string& out, float value) {
  char buffer[32];
  // Without a precision, to_chars writes the shortest text that reads back as the same float,
  // which fits well within 32 characters.
  auto [ptr, ec] = std::to_chars(buffer, buffer + sizeof buffer, value);
  out += ' ';
  out.append(buffer, ptr);
}

}  // namespace

MeshTextResult ParseMeshText(std::string_view text) { return Parser{}.Run(text); }

std::string WriteMeshText(const MeshData& mesh) {
  // The names must be in the order in which the loop below writes the numbers. A list that is not
  // empty needs an entry for every position, as it is indexed by i.
  std::string out = "lumora-mesh 1\nattributes position";
  if (!mesh.normals.empty()) out += " normal";
  if (!mesh.uvs.empty()) out += " uv";
  if (!mesh.colors.empty()) out += " color";
  out += '\n';
  for (std::size_t i = 0; i < mesh.positions.size(); ++i) {
    out += 'v';
    const Vector3 p = mesh.positions[i];
    for (float f : {p.x, p.y, p.z}) AppendFloat(out, f);
    if (!mesh.normals.empty()) {
      const Vector3 n = mesh.normals[i];
      for (float f : {n.x, n.y, n.z}) AppendFloat(out, f);
    }
    if (!mesh.uvs.empty()) {
      for (float f : {mesh.uvs[i].x, mesh.uvs[i].y}) AppendFloat(out, f);
    }
    if (!mesh.colors.empty()) {
      const Color c = mesh.colors[i];
      for (float f : {c.r, c.g, c.b, c.a}) AppendFloat(out, f);
    }
    out += '\n';
  }
  // An incomplete last triangle is left out: 7 indices give two lines.
  for (std::size_t i = 0; i + 2 < mesh.indices.size(); i += 3) {
    out += "t " + std::to_string(mesh.indices[i]) + ' ' + std::to_string(mesh.indices[i + 1]) +
           ' ' + std::to_string(mesh.indices[i + 2]) + '\n';
  }
  return out;
}

}  // namespace lumora::engine
