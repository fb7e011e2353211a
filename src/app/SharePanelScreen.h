#pragma once

class DrawingSharePanel;
class Object;

// The panel that tells a parent how a share link went, over the manage
// screen (in the library's overlay): the message, the link, a waiting star,
// "share again" and "OK".
DrawingSharePanel& BuildSharePanel(Object& pOverlayObject);
