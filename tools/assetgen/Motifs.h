#pragma once
// Motifs: a repeating pattern painted over a shape's body in a tint of its fill (stripes, dots,
// checks, zigzag, waves, hearts), so the members of a series differ in pattern as well as in
// hue. The "motif" key names one; a series' "motifs" list gives its files one each in turn.
#include <string>

#include "tools/assetgen/Geometry.h"

namespace assetgen {

struct Drawing;
struct PictureSpec;

// The names, in the order messages list them ("plain" is the same as no motif).
const char* motifNames();
bool isMotif(const std::string& name);

// Adds the spec's motif to a laid-out drawing: clipped to the drawing's motif area (its first
// layer unless the shape says otherwise), just above that layer.
void addMotif(const PictureSpec& s, Drawing& d);

}  // namespace assetgen
