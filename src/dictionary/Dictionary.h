#pragma once
// The synonym dictionary (base.dic).

class TudDictionary {
 public:
};
