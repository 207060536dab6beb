// The pack archive index: maps the lower-cased wide key of every archived file to its archive and range.
#pragma once

class cPackArchive {
 public:
  bool openObjects();
};

extern cPackArchive kPackArchive;
