% How the inputs are read: element order, truncation, the entries and
% cells beyond the counts, the seed, an OPTIONS that changes nothing. Each
% variant must give the same bits and the same text as the plain call.
use_velmora('joint');

function check_same_call(variant, plain, what)
  [variantResults, variantText] = call_velmora(variant);
  [plainResults, plainText] = call_velmora(plain);
  assert_same_bits(results_hex(variantResults), results_hex(plainResults), what);
  assert(strcmp(variantText, plainText), '%s: the printed text differs', what);
end

% A 2-by-3 WS with a 6-by-1 DS: six tokens in column-major element order.
six = velmora_case();
six.WS = [1 2 3 2 1 3];
six.DS = [1 1 2 2 3 4];
shaped = six;
shaped.WS = reshape(six.WS, 2, 3);
shaped.DS = six.DS(:);
check_same_call(shaped, six, '2-by-3 WS, 6-by-1 DS');
[~, text] = call_velmora(shaped);
assert(~isempty(strfind(text, "Number of tokens       = 6\n")), 'ntokens:\n%s', text);

% Truncation toward zero: 3.9 is word 3 (2 inside), 2.9 is word 2, and the
% same for documents, classes and topic counts.
c = velmora_case();
fractional = c;
fractional.WS = c.WS + 0.9;
fractional.DS = c.DS + 0.99;
fractional.DC = c.DC + 0.5;
fractional.TC = c.TC + 0.7;
fractional.NW = 5.9;
fractional.ND = 4.2;
fractional.NC = 2.5;
fractional.N = 12.9;
fractional.NS = 2.9;
fractional.LAG = 3.5;
fractional.SEED = 5.99;
check_same_call(fractional, c, 'fractional inputs');
% A different word does change the results, so the comparison above can
% see a wrong conversion.
moved = c;
moved.WS(1) = 2;
assert(~isequal(results_hex(call_velmora(moved)), results_hex(call_velmora(c))), ...
       'moving one token to another word changed nothing');

% WS, DS, DC and TC of any integer class or single are read as the doubles
% they equal: the same bits and text as the double call. A single holds
% 2.5 exactly, so its truncation is that of the double 2.5.
for cls = {'int8', 'uint8', 'int16', 'uint16', 'int32', 'uint32', 'int64', ...
           'uint64', 'single'}
  typed = c;
  typed.WS = cast(c.WS, cls{1});
  typed.DS = cast(c.DS, cls{1});
  typed.DC = cast(c.DC, cls{1});
  typed.TC = cast(c.TC, cls{1});
  check_same_call(typed, c, ['WS, DS, DC and TC of class ' cls{1}]);
end
halves = c;
halves.WS = single(c.WS + 0.5);
halves.TC = single(c.TC + 0.5);
check_same_call(halves, c, 'single WS and TC with halves');
mixed = c;
mixed.WS = int32(c.WS);
mixed.DC = uint8(c.DC);
check_same_call(mixed, c, 'int32 WS and uint8 DC beside double DS and TC');

% NW given as 99.9 is 99 words.
wide = c;
wide.NW = 99;
wideFraction = c;
wideFraction.NW = 99.9;
check_same_call(wideFraction, wide, 'NW = 99.9');

% NC = 2 with TC = [3 2 7]: NT = 5 and the third entry is never read, even
% when it could not be a count.
c5 = c;
c5.TC = [3 2];
c5.ALPHA = {[0.5 0.5 0.5 0 0], [0.5 0.5 0.5 0.2 0.2]};
for third = [7, NaN, -1]
  longTC = c5;
  longTC.TC = [3 2 third];
  check_same_call(longTC, c5, sprintf('TC = [3 2 %g]', third));
end

% DC entries after the ND-th are not read either.
longDC = c;
longDC.DC = [c.DC, NaN, 0];
check_same_call(longDC, c, 'DC longer than ND');

% A ten-element ALPHA cell with NT = 5 gives only its first five; cells
% after the NC-th are not read, whatever they hold.
longAlpha = c5;
longAlpha.ALPHA = {[c5.ALPHA{1}, 9 9 9 9 9], [c5.ALPHA{2}, NaN(1, 5)], 'not read', {}};
check_same_call(longAlpha, c5, 'ten-element ALPHA cells and extra cells');

% SEED = 3 gives the C++ interface's run with SEED = 3, whose generator is
% seeded with 7, and differs from SEED = 7.
seeded = c;
seeded.SEED = 3;
[mexResults, mexText] = call_velmora(seeded);
[api, apiText] = api_results(seeded, 'joint');
assert_same_bits(results_hex(mexResults), api, 'SEED = 3');
assert(strcmp(mexText, apiText), 'SEED = 3: the printed text differs');
seeded.SEED = 7;
assert(~isequal(results_hex(call_velmora(seeded)), api), 'SEED = 7 ran as SEED = 3');

% An empty OPTIONS struct, or one that names the defined step, is the
% 13-argument call.
extra = c;
extra.extra = {struct()};
check_same_call(extra, c, 'an empty OPTIONS');
extra.extra = {struct('alphaStep', 'defined')};
check_same_call(extra, c, 'OPTIONS naming the defined step');
