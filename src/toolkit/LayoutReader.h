// Reads a layout: a text description of a root component's settings and of
// the components it owns, in creation order.
//
//   object Name: TClass
//     Property = 12 | 'text' | Identifier | [Ident, Ident] | Root.Component
//     object Child: TClass
//       ...
//     end
//   end
#pragma once

#include <string>

class TComponent;

// Applies the layout to Root (whose class must match the outer object),
// creating the nested components owned by Root. Throws on a malformed layout.
void ReadLayout(TComponent& Root, const std::string& text);
