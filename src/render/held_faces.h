#pragma once
// A font that merges no other font and meets a script none of its faces
// covers is looked for at each pixel size anew: the font search opens the
// installed faces it tries (the family asked for, the application's family,
// and at last the first face of the style), finds each without the script and
// closes it again, so a text of many sizes reads the same font files once a
// size. While held here, those faces stay open, and every size opens none.

#include <QFont>
#include <QRawFont>
#include <QString>
#include <map>
#include <set>
#include <tuple>

namespace render {

class HeldFaces {
  public:
    // Holds the faces the search tries for `font` (no font merging, in a
    // script no installed face covers), once a family and style.
    void HoldFor(const QFont& font);

  private:
    // family, weight, style, stretch, style strategy
    using Key = std::tuple<QString, int, int, int, int>;
    static Key KeyOf(const QFont& font, const QString& family);

    void Hold(const QFont& font, const QString& family);

    std::set<Key> asked_;  // the fonts HoldFor was given, by family and style
    std::map<Key, QRawFont> faces_;
};

}  // namespace render
