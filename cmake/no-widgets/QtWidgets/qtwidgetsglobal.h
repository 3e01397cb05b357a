// Stands in front of Qt's own header of this name for the logic targets:
// every Qt Widgets header (and every Qt Print Support header) includes it
// first, so a logic file that reaches a widget header by any path stops here.
#error "A logic file includes a Qt Widgets header: widgets belong in the folder's screens target (see ARCHITECTURE.md)."
