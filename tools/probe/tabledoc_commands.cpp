// probe tabledoc dump FILE / probe tabledoc roundtrip IN OUT: open a table
// document into a grid model and print it as JSON, or save it again.
#include <charconv>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "commands.h"
#include "platform/gbk.h"
#include "render/table_document.h"
#include "tabledoc/cell_section.h"
#include "tabledoc/grid.h"

namespace probe {

namespace {

// Builds compact single-line JSON in out_. fresh_ is set after a key or an opening bracket, so the
// next item gets no ", " before it. It is cleared after each value or close, so the item after
// that does get one.
class Json {
  public:
    void Key(std::string_view key) {
        Separate();
        Quoted(key);
        out_ += ": ";
        fresh_ = true;
    }
    void Open(char bracket) {
        Separate();
        out_ += bracket;
        fresh_ = true;
    }
    // Close calls no Separate: the bracket follows the last item directly, and clearing fresh_
    // makes the next sibling take a comma.
    void Close(char bracket) {
        out_ += bracket;
        fresh_ = false;
    }
    void Int(long long v) {
        Separate();
        out_ += std::to_string(v);
    }
    // Without a format, to_chars gives the shortest text that reads back as the same double; 32
    // bytes hold any such text.
    void Number(double v) {
        Separate();
        char buffer[32];
        const auto end = std::to_chars(buffer, buffer + sizeof buffer, v).ptr;
        out_.append(buffer, end);
    }
    // Texts of the document are GBK bytes; JSON carries them as UTF-8.
    void GbkText(std::string_view gbk) {
        Separate();
        Quoted(platform::FromGbk(gbk));
    }
    void Field(std::string_view key, long long v) {
        Key(key);
        Int(v);
    }
    void TextField(std::string_view key, std::string_view gbk) {
        Key(key);
        GbkText(gbk);
    }
    const std::string& Text() const { return out_; }

  private:
    // Example: Open('{') sets fresh_, so Key("a") adds no comma, and Int(1) gives {"a": 1. The
    // next Key then sees fresh_ false and adds ", ".
    void Separate() {
        if (!fresh_ && !out_.empty()) out_ += ", ";
        fresh_ = false;
    }
    void Quoted(std::string_view text) {
        out_ += '"';
        for (unsigned char c : text) {
            if (c == '"' || c == '\\') {
                out_ += '\\';
                out_ += static_cast<char>(c);
            } else if (c < 0x20) {
                char escape[8];
                std::snprintf(escape, sizeof escape, "\\u%04x", c);
                out_ += escape;
            } else {
                out_ += static_cast<char>(c);
            }
        }
        out_ += '"';
    }

    std::string out_;
    bool fresh_ = true;
};

// A list of numbers; inside another list it has no key.
void IntList(Json& j, std::string_view key, const std::vector<int32_t>& values) {
    // An empty key means the list is an element of an enclosing array, where the separator from
    // Open supplies the comma.
    if (!key.empty()) j.Key(key);
    j.Open('[');
    for (int32_t v : values) j.Int(v);
    j.Close(']');
}

void Positions(Json& j, std::string_view key, const std::vector<tabledoc::CellPosition>& list) {
    j.Key(key);
    j.Open('[');
    // Each position becomes a two-number list [row, column].
    for (const auto& [row, column] : list) IntList(j, {}, {row, column});
    j.Close(']');
}

// Bit n of flags marks side n as drawn. With flags 5 (binary 0101), sides 0 and 2 go to borders as
// [side, colour, style, width]. Sides 1 and 3 go to unsetBorders only if they differ from a
// default CellBorder.
void Borders(Json& j, uint32_t flags, const std::array<tabledoc::CellBorder, 4>& borders) {
    j.Field("borderFlags", flags);
    j.Key("borders");
    j.Open('[');
    for (uint32_t side = 0; side < 4; ++side) {
        if (!(flags & (1u << side))) continue;
        const auto& b = borders[side];
        IntList(j, {}, {static_cast<int32_t>(side), b.crLineColor, b.nLineStyle, b.nLineWidth});
    }
    j.Close(']');
    // Sides not drawn that still keep an entry of their own.
    j.Key("unsetBorders");
    j.Open('[');
    for (uint32_t side = 0; side < 4; ++side) {
        const auto& b = borders[side];
        if ((flags & (1u << side)) || b == tabledoc::CellBorder{}) continue;
        IntList(j, {}, {static_cast<int32_t>(side), b.crLineColor, b.nLineStyle, b.nLineWidth});
    }
    j.Close(']');
}

void DumpCell(Json& j, const tabledoc::GridModel& grid, tabledoc::CellPosition pos,
              const tabledoc::Cell& cell) {
    // The defaults for the cell's position supply textColor, format and font face whenever the
    // cell has none of its own.
    const tabledoc::CellDefaults d = grid.DefaultsFor(pos.first, pos.second);
    j.Open('{');
    j.Field("row", pos.first);
    j.Field("column", pos.second);
    j.Field("kind", cell.kind);
    // The value the data type shows first, then the one the cell keeps too.
    if (cell.base.dataType != 0) {
        j.Key("number");
        j.Number(cell.plain.number);
        j.TextField("text", cell.plain.text);
    } else {
        j.TextField("text", cell.plain.text);
        j.Key("number");
        j.Number(cell.plain.number);
    }
    j.Field("dataType", cell.base.dataType);
    j.Field("backColor", cell.plain.backColor);
    j.Field("textColor", cell.plain.textColor.value_or(d.textColor));
    j.Field("format", cell.plain.format.value_or(d.format));
    j.Field("wrap", cell.plain.wrap);
    j.Field("margin", cell.plain.margin);
    j.TextField("fontFace", cell.plain.font ? cell.plain.font->FaceName() : d.font.FaceName());
    j.TextField("fontXml", cell.base.fontXml);
    Borders(j, cell.base.borderFlags, cell.base.borders);
    IntList(j, "mergeRange", {cell.base.mergeRange.begin(), cell.base.mergeRange.end()});
    j.Field("mergeOrigin", cell.base.mergeOrigin);
    j.Field("readOnly", cell.base.readOnly ? 1 : 0);
    j.Field("otherColor", cell.base.otherColor);
    // A cell without a stateWord prints -1.
    j.Field("stateWord", cell.base.stateWord ? static_cast<long long>(*cell.base.stateWord) : -1);
    // Only the count of formula tokens is printed, not the tokens themselves.
    j.Field("formulaTokens", static_cast<long long>(cell.formula.tokens.size()));
    j.Close('}');
}

// Produces one line holding a single object: the open result, the header version, grid sizes, the
// default setting, each stored cell, merge and formula positions, print settings and document
// properties.
std::string Dump(const tabledoc::Grid& g, int32_t result) {
    const tabledoc::GridModel& m = g.Model();
    Json j;
    j.Open('{');
    j.Field("result", result);
    j.TextField("version", m.header.Version());
    j.Field("rows", m.rowCount);
    j.Field("columns", m.columnCount);
    j.Field("fixedRows", m.fixedRowCount);
    j.Field("fixedColumns", m.fixedColumnCount);
    IntList(j, "columnWidths", m.columnWidths);
    IntList(j, "rowHeights", m.rowHeights);
    j.Field("selectionColor", m.options[20]);
    j.Key("defaultSetting");
    j.Open('{');
    const tabledoc::DefaultSetting& s = m.defaultSetting;
    Borders(j, s.nBorderFlags, s.arCellBorder);
    j.Field("rowHeight", s.nRowHeight);
    j.Field("columnWidth", s.nColWidth);
    j.Field("backColor", s.crCellBgColor);
    j.Field("textColor", s.crTextColor);
    j.TextField("fontXml", s.strFontXml);
    j.Close('}');
    j.Key("cells");
    j.Open('[');
    for (const auto& [pos, cell] : m.cells) DumpCell(j, m, pos, cell);
    j.Close(']');
    Positions(j, "mergeOrigins", m.mergeOrigins);
    Positions(j, "formulaCells", m.formulaCells);
    j.Key("print");
    j.Open('{');
    j.Key("headerFooter");
    j.Open('[');
    // Header and footer entries print as a bare array of texts, without keys.
    for (const auto& t : m.print.headerFooter) j.GbkText(t.text);
    j.Close(']');
    IntList(j, "margins", {m.print.page.margins.begin(), m.print.page.margins.end()});
    j.Close('}');
    j.Key("properties");
    j.Open('{');
    j.TextField("company", m.properties.company);
    j.TextField("title", m.properties.title);
    j.TextField("author", m.properties.author);
    j.Key("date");
    j.Number(m.properties.date);
    j.Close('}');
    j.Close('}');
    return j.Text();
}

// Opens a document; prints the result and, in the words every reader of a
// table document uses, why it was not read, and gives false then.
bool Open(tabledoc::Grid& grid, const std::string& path, int32_t& result) {
    // Messages the grid raises while opening go to stderr as "caption: text", which keeps stdout
    // for the one JSON line.
    grid.SetMessageHandler([](std::string_view text, std::string_view caption) {
        std::fprintf(stderr, "%.*s: %.*s\n", static_cast<int>(caption.size()), caption.data(),
                     static_cast<int>(text.size()), text.data());
    });
    // Only a result of 1 counts as opened. Any other result prints a JSON line with the result and
    // the refusal message instead of the dump.
    result = grid.GridOpenFile(path, "");
    if (result == 1) return true;
    Line("{\"result\": " + std::to_string(result) + ", \"error\": " +
         JsonString(render::TableOpenMessage(path, grid.LastOpenRefusal())) + "}");
    return false;
}

}  // namespace

int TabledocDumpCommand(const Args& args) {
    // A wrong argument count returns 64 without printing usage text.
    if (args.size() != 1) return 64;
    tabledoc::Grid grid;
    int32_t result = 0;
    if (!Open(grid, args[0], result)) return 1;
    std::puts(Dump(grid, result).c_str());
    return 0;
}

int TabledocRoundtripCommand(const Args& args) {
    if (args.size() != 2) return 64;
    tabledoc::Grid grid;
    int32_t result = 0;
    if (!Open(grid, args[0], result)) return 1;
    // The save warning goes to stderr before the JSON line. The exit code is 0 only when the save
    // returned 1, whatever the open result was.
    const int32_t saved = grid.GridSaveFile(args[1], "");
    platform::SaveWarning warning = grid.TakeSaveWarning();
    PrintSaveWarning(warning);
    std::printf("{\"result\": %d, \"saved\": %d}\n", result, saved);
    return saved == 1 ? 0 : 1;
}

}  // namespace probe
