/*
 * Turns a JSON description into a filled SceneWriter. The root is checked and the header settled,
 * then one pass over the record lists gives each named record its file number, and a last pass
 * reads the fields and adds the records. The field reader is a visitor for the field lists in
 * SceneObjects.h, so a field's JSON name and C++ type decide how it is read. The passes share one
 * error text, where the first problem stays and stops further reading. The last pass relies on the
 * naming pass for valid lists and types, so their order matters.
 */
#include "content/SceneJson.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <set>
#include <span>

namespace content {

using namespace content::scene;

namespace {

using Json = nlohmann::json;
using Names = std::map<std::string, uint32_t, std::less<>>;

using Constants = std::span<Constant const>;

int hexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The members of one JSON object, read into description fields. The first problem is kept in
// the shared error text, prefixed with where it was found; later reads do nothing.
class Fields {
public:
    // Keeps references to the JSON object, the names and the error text, so these must outlive the
    // reader. A value that is not an object sets the error here, and later reads and finish() then
    // give up.
    Fields(Json const& object, Names const& names, std::string where, std::string& error)
        : m_object(object), m_names(names), m_where(std::move(where)), m_error(error) {
        if (!object.is_object())
            fail(m_where, "expected an object");
    }

    // Reads a member when it is present; an absent member leaves the default. Called by the
    // field lists; of a field's layout only the names of its constants matter here.
    template <class T>
    void operator()(std::string_view key, T& out, Layout const& layout = {}) {
        m_known.insert(std::string(key));
        if (!m_error.empty())
            return;
        auto it = m_object.find(std::string(key));
        if (it == m_object.end())
            return;
        // The read overloads take no layout, so the constant names travel through this member.
        // Setting it for each field present keeps one field's names from being accepted for the
        // next.
        m_constants = layout.constants;
        std::string problem;
        // A nested object that fails has already put its own, longer path in the error text and
        // left `problem` empty, so it is not reported again here.
        if (!read(*it, out, m_where + "." + std::string(key), problem) && m_error.empty()) {
            fail(m_where + "." + std::string(key), problem);
        }
    }

    // Marks members read elsewhere.
    void known(std::string_view key) { m_known.insert(std::string(key)); }

    // False once anything failed; a member nobody read is a failure too (a misspelt field).
    bool finish() {
        // The error text is shared, so a problem found earlier by another reader gives false here
        // too. The is_object test guards it.key(), which the JSON library allows for objects
        // alone.
        if (m_error.empty() && m_object.is_object()) {
            for (auto it = m_object.begin(); it != m_object.end(); ++it) {
                if (!m_known.contains(it.key())) {
                    fail(m_where, "unknown field \"" + it.key() + "\"");
                    break;
                }
            }
        }
        return m_error.empty();
    }

private:
    void fail(std::string const& where, std::string const& problem) {
        if (m_error.empty())
            m_error = where + ": " + problem;
    }

    bool read(Json const& value, bool& out, std::string const&, std::string& problem) {
        if (!value.is_boolean()) {
            problem = "expected true or false";
            return false;
        }
        out = value.get<bool>();
        return true;
    }

    // Reads an integer from a constant's name or a number, checking the range before narrowing:
    // for uint8_t, 255 passes while 256 and -1 are refused. Flags go to the bool overload above,
    // since a non-template wins.
    template <class T>
    requires std::is_integral_v<T>
    bool read(Json const& value, T& out, std::string const&, std::string& problem) {
        auto constexpr low = static_cast<double>(std::numeric_limits<T>::min());
        auto constexpr high = static_cast<double>(std::numeric_limits<T>::max());
        // Set ahead of the checks so that the plain `return false` lines below carry it. A
        // successful read may leave it behind, and callers ignore it then.
        problem = "expected an integer from " + std::to_string(std::numeric_limits<T>::min()) +
                  " to " + std::to_string(std::numeric_limits<T>::max());
        if (value.is_string()) {
            // A field without constants refuses any text here. With the camera's table in place,
            // "PERSPECTIVE" gives 50.
            for (Constant const& constant : m_constants) {
                if (constant.name == value.get_ref<std::string const&>()) {
                    out = static_cast<T>(constant.value);
                    return true;
                }
            }
            problem = "unknown constant \"" + value.get<std::string>() + "\"";
            return false;
        }
        // Has to come before the is_number_integer branch, which is true for unsigned numbers as
        // well. The parser stores a number without a minus sign as unsigned.
        if (value.is_number_unsigned()) {
            uint64_t const v = value.get<uint64_t>();
            if (v > std::numeric_limits<T>::max())
                return false;
            out = static_cast<T>(v);
            return true;
        }
        if (value.is_number_integer()) {
            int64_t const v = value.get<int64_t>();
            if (v < static_cast<int64_t>(std::numeric_limits<T>::min()) ||
                (v > 0 && static_cast<uint64_t>(v) > std::numeric_limits<T>::max())) {
                return false;
            }
            out = static_cast<T>(v);
            return true;
        }
        // A number written with a point or an exponent is taken when it is whole: 60.0 and 1e2
        // pass, 2.5 does not.
        if (value.is_number_float()) {
            double const v = value.get<double>();
            if (std::nearbyint(v) != v || v < low || v > high)
                return false;
            out = static_cast<T>(v);
            return true;
        }
        return false;
    }

    bool read(Json const& value, float& out, std::string const&, std::string& problem) {
        double wide = 0;
        if (!read(value, wide, {}, problem))
            return false;
        out = static_cast<float>(wide);
        return true;
    }

    bool read(Json const& value, double& out, std::string const&, std::string& problem) {
        if (!value.is_number()) {
            problem = "expected a number";
            return false;
        }
        out = value.get<double>();
        return true;
    }

    bool read(Json const& value, std::string& out, std::string const&, std::string& problem) {
        if (!value.is_string()) {
            problem = "expected a text";
            return false;
        }
        out = value.get<std::string>();
        return true;
    }

    // Turns a name, a number or null into a file number. Names of later records are found too, as
    // they were gathered beforehand; the writer judges the order. A number is taken as given, and
    // 0 means the same as null.
    bool read(Json const& value, Ref& out, std::string const&, std::string& problem) {
        if (value.is_null()) {
            out = Ref{};
            return true;
        }
        if (value.is_string()) {
            auto found = m_names.find(value.get_ref<std::string const&>());
            if (found == m_names.end()) {
                problem = "no record is named \"" + value.get<std::string>() + "\"";
                return false;
            }
            out = Ref{found->second};
            return true;
        }
        if (read(value, out.index, {}, problem))
            return true;
        problem = "expected a record name, a record number or null";
        return false;
    }

    // Bytes: a hex string (spaces allowed) or an array of numbers 0-255.
    bool read(Json const& value, std::vector<uint8_t>& out, std::string const&,
              std::string& problem) {
        out.clear();
        if (value.is_string()) {
            // Holds the first digit of a pair, or -1 between pairs. In "0a ff" the 0 is held, a
            // completes 0 * 16 + 10 = 10, then f and f give 255. Spaces are skipped even inside a
            // pair.
            int high = -1;
            for (char c : value.get_ref<std::string const&>()) {
                if (c == ' ')
                    continue;
                int const digit = hexDigit(c);
                if (digit < 0) {
                    problem = "expected hex digits";
                    return false;
                }
                if (high < 0) {
                    high = digit;
                } else {
                    out.push_back(static_cast<uint8_t>(high * 16 + digit));
                    high = -1;
                }
            }
            if (high >= 0)
                problem = "expected an even number of hex digits";
            return high < 0;
        }
        if (!value.is_array()) {
            problem = "expected a hex string or an array of bytes";
            return false;
        }
        for (Json const& element : value) {
            uint8_t byte = 0;
            if (!read(element, byte, {}, problem))
                return false;
            out.push_back(byte);
        }
        return true;
    }

    template <class T>
    bool read(Json const& value, std::vector<T>& out, std::string const& where,
              std::string& problem) {
        if (!value.is_array()) {
            problem = "expected an array";
            return false;
        }
        // Drops the default list and starts each element from its own defaults, which members left
        // out of a nested element keep. The index in the path serves nested objects; a wrong plain
        // number is reported under the field's path alone.
        out.assign(value.size(), T{});
        for (size_t i = 0; i < value.size(); ++i) {
            if (!read(value[i], out[i], where + "[" + std::to_string(i) + "]", problem)) {
                return false;
            }
        }
        return true;
    }

    template <class T, size_t N>
    bool read(Json const& value, std::array<T, N>& out, std::string const& where,
              std::string& problem) {
        // The length is part of the type: a shorter array is refused, not filled up with defaults.
        if (!value.is_array() || value.size() != N) {
            problem = "expected an array of " + std::to_string(N);
            return false;
        }
        for (size_t i = 0; i < N; ++i) {
            if (!read(value[i], out[i], where, problem))
                return false;
        }
        return true;
    }

    template <class T>
    bool read(Json const& value, std::optional<T>& out, std::string const& where,
              std::string& problem) {
        // The optional is set after a full read, so an empty one keeps meaning that the member was
        // left out.
        T inner{};
        if (!read(value, inner, where, problem))
            return false;
        out = std::move(inner);
        return true;
    }

    // Nested objects report their own problems with their own path.
    template <class T>
    requires std::is_class_v<T> && requires(Fields& f, T& t) { fields(f, t); }
    // Runs the nested type's field list with a new reader that has its own set of known keys, so a
    // misspelt member inside is caught too. The shared error text carries the problem outward.
    bool read(Json const& value, T& out, std::string const& where, std::string&) {
        Fields nested(value, m_names, where, m_error);
        fields(nested, out);
        return nested.finish();
    }

    Json const& m_object;
    Names const& m_names;
    std::string m_where;
    std::string& m_error;
    std::set<std::string, std::less<>> m_known;
    Constants m_constants;
};

// Reads one record's fields and appends it; false when a field was wrong.
template <class T>
bool addRecord(Fields& f, SceneWriter& writer, std::string const& label) {
    // Starts from the type's defaults and visits the whole list, including fields marked as not
    // written, since the reader ignores that flag.
    T object;
    fields(f, object);
    if (!f.finish())
        return false;
    writer.add(std::move(object), label);
    return true;
}

using RecordReader = bool (*)(Fields&, SceneWriter&, std::string const&);

// One instantiation of addRecord per record type, keyed by the "type" text in the JSON. A new
// description type needs a line here as well as a place in Record, or its records are refused as
// unknown.
std::map<std::string_view, RecordReader> const RECORD_READERS = {
    {Header::NAME, addRecord<Header>},
    {AnimationController::NAME, addRecord<AnimationController>},
    {AnimationTrack::NAME, addRecord<AnimationTrack>},
    {Appearance::NAME, addRecord<Appearance>},
    {Camera::NAME, addRecord<Camera>},
    {CompositingMode::NAME, addRecord<CompositingMode>},
    {PolygonMode::NAME, addRecord<PolygonMode>},
    {Group::NAME, addRecord<Group>},
    {Image2D::NAME, addRecord<Image2D>},
    {TriangleStripArray::NAME, addRecord<TriangleStripArray>},
    {Mesh::NAME, addRecord<Mesh>},
    {SkinnedMesh::NAME, addRecord<SkinnedMesh>},
    {Texture2D::NAME, addRecord<Texture2D>},
    {KeyframeSequence::NAME, addRecord<KeyframeSequence>},
    {VertexArray::NAME, addRecord<VertexArray>},
    {VertexBuffer::NAME, addRecord<VertexBuffer>},
    {World::NAME, addRecord<World>},
    {RawRecord::NAME, addRecord<RawRecord>},
};

// Not in the table above: loose bytes take no number and reach the writer by a call of their own.
constexpr std::string_view LOOSE_BYTES = "Bytes";

// Builds the writer from a parsed description.
class SceneReader {
public:
    explicit SceneReader(std::string& error) : m_error(error) {}

    bool read(Json const& root, SceneWriter& writer) {
        if (!root.is_object())
            return fail("the description must be a JSON object");
        Json const* objects = member(root, "objects");
        Json const* sections = member(root, "sections");
        for (auto it = root.begin(); it != root.end(); ++it) {
            if (it.key() != "header" && it.key() != "objects" && it.key() != "sections") {
                return fail("unknown member \"" + it.key() + "\"");
            }
        }
        if (objects && sections)
            return fail("give either \"objects\" or \"sections\"");
        // Has to run before the numbering: "header": false swaps in a bare writer, and the first
        // free number comes from the writer's object count.
        if (!header(root, writer))
            return false;
        if (sections && !sections->is_array())
            return fail("\"sections\" must be an array");
        // Names first, so that a reference to a later record reaches the writer's own check.
        uint32_t next = writer.objectCount() + 1;
        if (objects && !nameRecords(*objects, "objects", next))
            return false;
        // `next` runs on across sections, as the file numbers its records without a break. A
        // section that is no object is passed over here and reported by addSection.
        for (size_t i = 0; sections && i < sections->size(); ++i) {
            Json const* list = member((*sections)[i], "objects");
            if (list && !nameRecords(*list, sectionPath(i) + ".objects", next))
                return false;
        }
        if (objects)
            return addRecords(*objects, "objects", writer);
        for (size_t i = 0; sections && i < sections->size(); ++i) {
            if (!addSection((*sections)[i], sectionPath(i), writer))
                return false;
        }
        return true;
    }

private:
    bool fail(std::string problem) {
        if (m_error.empty())
            m_error = std::move(problem);
        return false;
    }

    // Gives null both for an absent member and for a value that is no object, so callers need no
    // test of their own. A member holding JSON null is found and left for its reader to refuse.
    static Json const* member(Json const& object, std::string const& key) {
        if (!object.is_object())
            return nullptr;
        auto it = object.find(key);
        return it == object.end() ? nullptr : &*it;
    }

    static std::string sectionPath(size_t i) { return "sections[" + std::to_string(i) + "]"; }

    bool header(Json const& root, SceneWriter& writer) {
        Json const* given = member(root, "header");
        // Left out or true keeps the writer's own header, and false drops it. Anything else must
        // be an object, whose fields overwrite those of record 1 in place, so the ones left out
        // keep their values.
        if (!given || (given->is_boolean() && given->get<bool>()))
            return true;
        if (given->is_boolean()) {
            writer = SceneWriter::bare();
            return true;
        }
        Fields fields(*given, m_names, "header", m_error);
        // The local variable `fields` hides the function, hence the namespace in front.
        scene::fields(fields, *writer.get<Header>(Ref{1}));
        return fields.finish();
    }

    // Maps each name to the number its record will get, without reading fields. Starting at 2, a
    // Camera, loose bytes and a World get 2, none and 3. addRecords has to add records in this
    // same order, or names would lead to the wrong ones.
    bool nameRecords(Json const& list, std::string const& path, uint32_t& next) {
        if (!list.is_array())
            return fail(path + ": expected an array of records");
        for (size_t i = 0; i < list.size(); ++i) {
            Json const& record = list[i];
            std::string const where = path + "[" + std::to_string(i) + "]";
            Json const* type = member(record, "type");
            if (!type || !type->is_string())
                return fail(where + ": a record needs a \"type\"");
            bool const loose = type->get_ref<std::string const&>() == LOOSE_BYTES;
            Json const* name = member(record, "name");
            if (name) {
                if (loose)
                    return fail(where + ": loose bytes take no name");
                if (!name->is_string())
                    return fail(where + ": a name must be a text");
                if (!m_names.emplace(name->get<std::string>(), next).second) {
                    return fail(where + ": the name \"" + name->get<std::string>() + "\" is taken");
                }
            }
            if (!loose)
                ++next;
        }
        return true;
    }

    bool addSection(Json const& section, std::string const& path, SceneWriter& writer) {
        Fields fields(section, m_names, path, m_error);
        SectionFraming framing;
        fields("compression", framing.compression);
        fields("totalLength", framing.totalLength);
        fields("uncompressedLength", framing.uncompressedLength);
        fields("checksum", framing.checksum);
        // Read below without the field reader; unless marked as known, finish() would refuse it.
        fields.known("objects");
        if (!fields.finish())
            return false;
        // Begun after the framing has passed and before the records are added, so that they land
        // in this section.
        writer.beginSection(framing);
        Json const* objects = member(section, "objects");
        return !objects || addRecords(*objects, path + ".objects", writer);
    }

    bool addRecords(Json const& list, std::string const& path, SceneWriter& writer) {
        for (size_t i = 0; i < list.size(); ++i) {
            Json const& record = list[i];
            std::string const type = record["type"].get<std::string>();
            std::string label;
            if (Json const* name = member(record, "name"))
                label = name->get<std::string>();
            std::string where = path + "[" + std::to_string(i) + "]";
            if (!label.empty())
                where += " \"" + label + "\"";
            Fields fields(record, m_names, where + " (" + type + ")", m_error);
            fields.known("type");
            fields.known("name");
            if (type == LOOSE_BYTES) {
                std::vector<uint8_t> data;
                fields("data", data);
                if (!fields.finish())
                    return false;
                writer.addBytes(std::move(data));
                continue;
            }
            auto reader = RECORD_READERS.find(type);
            if (reader == RECORD_READERS.end())
                return fail(where + ": unknown type \"" + type + "\"");
            if (!reader->second(fields, writer, label))
                return false;
        }
        return true;
    }

    std::string& m_error;
    Names m_names;
};

}  // namespace

bool sceneFromJson(std::string_view json, SceneWriter& writer, std::string& error) {
    // Must start empty, because the readers take any text in it as an earlier failure.
    error.clear();
    Json const root = Json::parse(json, nullptr, false);
    if (root.is_discarded()) {
        error = "the description is not valid JSON";
        return false;
    }
    // Built apart and moved over at the end, so a failure leaves the caller's writer as it was,
    // and success replaces what it held.
    SceneWriter built;
    SceneReader reader(error);
    if (!reader.read(root, built))
        return false;
    writer = std::move(built);
    return true;
}

}  // namespace content
