// Messages to scene objects by name: the Android side's way of calling into the game.
//
// The receiver is every component of the first active object of that name (a path "a/b" starts at a root)
// whose registered type has a text-callable method of that name (TypeBuilder::Method, one text argument
// or none). Only registered methods can be reached, so a message from outside calls nothing else.
#pragma once

#include <string>
#include <string_view>

namespace engine {

// From any thread: delivered on the game thread in the next frame's input step.
void SendMessage(std::string objectName, std::string methodName, std::string argument);

// On the game thread, at once. Answers how many components received it; a missing object or method is
// reported on the error log. An error escaping the method is reported at level Exception.
int SendMessageNow(std::string_view objectName, std::string_view methodName, std::string_view argument);

}  // namespace engine
