function c = velmora_case()
  % A tiny corpus as the thirteen inputs of a call: five words, four
  % documents of two classes, two shared topics and one topic of class 2's
  % own (NT = 3). Class 1's alpha vector is zero outside the shared block.
  c.WS = [1 2 3 1 4 5 2 2 3 5 4 1 5 3];
  c.DS = [1 1 1 2 2 2 3 3 3 3 4 4 4 4];
  c.DC = [1 2 2 1];
  c.TC = [2 1];
  c.NW = 5;
  c.ND = 4;
  c.NC = 2;
  c.ALPHA = {[0.5 0.5 0], [0.4 0.6 0.3]};
  c.BETA = 0.1;
  c.N = 12;
  c.NS = 2;
  c.LAG = 3;
  c.SEED = 5;
end
